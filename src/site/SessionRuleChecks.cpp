/*
 * Holds the pure-rule cases that the session model check runs between its model cases. They cover
 * which lines need a translation and which translation is shown, speaker alias rewriting over
 * fixed input and output pairs, decoding of display documents with unknown or broken blocks, and
 * the refusal of image and file addresses outside their folder or origin. Every case reports
 * through ModelCheckReport::expect with a label that shows what was produced.
 */
#include "site/Display.h"
#include "site/SessionModelCheck.h"
#include "site/Translation.h"

#include <QString>

namespace norvex {

namespace {

const std::string origin = "https://site.example";
const std::string foreignOrigin = "https://elsewhere.example";

TurnRow row(std::int64_t id, std::int64_t start, const std::string& text, bool partial = false)
{
    // A final, untyped row spoken by "A" unless partial is set.
    return {id, "A", start, text, false, partial};
}

}  // namespace

void checkTranslationCases(ModelCheckReport& report)
{
    const std::vector<TurnRow> rows = {row(1, 0, "Hello."), row(2, 1, "Bye."), row(-1, 2, "Wor", true)};
    // Keyed by language and line number; the value holds the source text it was made from and the
    // translation.
    Translations have = {{{"de", 1}, {"Hello.", "Hallo."}}};
    using Ids = std::vector<std::int64_t>;
    report.expect(Translation::needing(rows, "de", have) == Ids{2},
                  "only the line without a translation (no partials)");
    report.expect(Translation::needing(rows, "fr", have) == Ids{1, 2}, "another language asks again");
    auto corrected = rows;
    corrected[0].text = "Hello there.";
    report.expect(Translation::needing(corrected, "de", have) == Ids{1, 2}, "a corrected line asks again");
    report.expect(!Translation::shown(corrected[0], "de", have) &&
                      Translation::shown(rows[0], "de", have) == std::optional<std::string>("Hallo."),
                  "a stale translation is not shown");
    // No translation beside a matching source marks a line already in that language: it is not
    // asked for again and nothing is shown.
    have[{"de", 2}] = {"Bye.", std::nullopt};
    report.expect(Translation::needing(rows, "de", have).empty() && !Translation::shown(rows[1], "de", have),
                  "already in that language: kept, nothing shown");
    // An empty choice falls back to the second argument, and "off" gives an empty language even
    // when a fallback exists.
    report.expect(Translation::effective("", "de") == "de" && Translation::effective("off", "de").empty() &&
                      Translation::effective("fr", std::nullopt) == "fr" &&
                      Translation::effective("", std::nullopt).empty(),
                  "language choice");
}

void checkAliasTextCases(ModelCheckReport& report)
{
    const AliasMap aliases = {
        {"Speaker A", "Vera"}, {"Speaker B", "Olaf"}, {"Speaker C", "Ugo"}, {"Speaker C · part 2", "Ugo"}};
    // A group is replaced only when every id in it is known. "Speaker B, D met" fails as a group,
    // and the key pass then replaces "Speaker B" alone. "Speaker Ab" stays because a key must not
    // be followed by a letter or digit.
    const std::pair<std::string, std::string> cases[] = {
        {"Speaker B, C agreed", "Olaf, Ugo agreed"},
        {"Speakers A and C", "Vera and Ugo"},
        {"Unnamed (likely Speaker A)", "Unnamed (likely Vera)"},
        {"Speaker C · part 2 said so", "Ugo said so"},
        {"Speaker D, E stayed", "Speaker D, E stayed"},
        {"Speaker A and I agreed.", "Vera and I agreed."},
        {"Speaker B, D met", "Olaf, D met"},
        {"Vera said Speaker Ab", "Vera said Speaker Ab"},
    };
    for (const auto& [input, expected] : cases) {
        const std::string produced = aliasText(input, aliases);
        report.expect(produced == expected, "aliasText " + input + " -> " + produced);
    }
    // An empty map leaves the text unchanged.
    report.expect(aliasText("Speaker A said", {}) == "Speaker A said", "aliasText empty map");
}

void checkDisplayDocumentCases(ModelCheckReport& report)
{
    const auto document = Display::decode(
        R"({"title":"Claims","turn":41,"at":"2026-10-16T12:03:00Z","blocks":[)"
        R"({"kind":"text","paragraphs":["The berth is 7.2 m.","The ferry draws 4 m."]},)"
        R"({"kind":"list","items":["depth","draught"]},)"
        R"({"kind":"table","columns":["A","B"],"rows":[["1",2],["x",null]]},)"
        R"({"kind":"bars","unit":"m","bars":[{"label":"east","value":7.2},{"label":"west","value":9}]},)"
        R"({"kind":"line","series":[{"name":"tide","points":[{"x":"Mon","y":1},{"x":"Tue","y":3.5}]}]},)"
        R"({"kind":"image","image":{"src":"img-abc.png","alt":"Berth"}},)"
        R"({"kind":"hologram"},)"
        R"({"kind":"bars","bars":[{"label":"none"}]}]})");
    std::vector<std::string> kinds;
    if (document) {
        for (const auto& block : document->blocks) kinds.push_back(block.kind);
    }
    // The unknown kind is dropped. The last bars block, whose bar has no value, is still kept.
    report.expect(kinds == std::vector<std::string>{"text", "list", "table", "bars", "line", "image", "bars"},
                  "every kind decoded, unknown skipped " + listText(kinds));
    const auto block = [&](std::size_t index) -> const Display::Block* {
        return document && index < document->blocks.size() ? &document->blocks[index] : nullptr;
    };
    // Table cells become text: the number 2 reads "2" and null reads "".
    const std::vector<std::vector<std::string>> rows = {{"1", "2"}, {"x", ""}};
    report.expect(block(2) && block(2)->rows == rows && block(3) && block(3)->bars.size() == 2 && block(3)->unit == "m",
                  "table and bars");
    report.expect(block(4) && !block(4)->series.empty() && block(4)->series[0].points.size() == 2 && block(5) &&
                      block(5)->image && block(5)->image->src == "img-abc.png" && document->turn == 41,
                  "line and image");
    const auto nope = Display::decode(R"({"blocks":"nope"})");
    // Blocks that are not an array give an empty block list, but a top-level array decodes to
    // nothing at all.
    report.expect(nope && nope->blocks.empty() && !Display::decode("[]"), "garbage tolerated");

    const QUrl folder(QString::fromStdString(origin + "/r/t/displays/L1/"));
    report.expect(Display::imageURL("img-abc.png", folder) ==
                      QUrl(QString::fromStdString(origin + "/r/t/displays/L1/img-abc.png")),
                  "image in the folder");
    bool allRefused = true;
    for (const std::string& src :
         std::vector<std::string>{"../x.png", "a/b.png", "/etc/x", "..", foreignOrigin + "/x.png", ""})
        allRefused = allRefused && !Display::imageURL(src, folder);
    report.expect(allRefused, "an image that leaves the folder is refused");
    const std::vector<std::string> origins = {origin};
    // The file address is origin/r/token/displays/id/revision.json, and only for an origin in the
    // given list.
    report.expect(Display::fileURL(origin, "tok", "L1", 2, origins) ==
                      QUrl(QString::fromStdString(origin + "/r/tok/displays/L1/2.json")),
                  "file address");
    report.expect(!Display::fileURL(foreignOrigin, "tok", "L1", 2, origins), "another host refused");
    report.expect(
        !Display::fileURL("file:///etc", "tok", "L1", 2, origins) && !Display::fileURL(origin, "t", "../x", 1, origins),
        "file URL and odd ids refused");
}

}  // namespace norvex
