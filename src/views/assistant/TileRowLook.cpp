/*
 * Turns a tile session's state into plain values for the tile row, and builds the small JSON
 * requests that the row's controls send. tileRowLook reads the session once and derives each flag
 * from it, so two looks can be compared with == before redrawing. The card and video checks work
 * only on the text as typed.
 */
#include "views/assistant/TileRowLook.h"

#include "assistant/TileSession.h"
#include "util/TextTrim.h"

#include <QString>

namespace norvex {

std::string tileStatusLine(const std::string& kind, const std::string& title, const std::string& by)
{
    if (kind.empty()) return "Nothing shown";
    // A non-empty title replaces the kind: kind "image", title "" and by "Ann" give "image, by
    // Ann", while title "Plan" gives "Plan, by Ann".
    std::string line = title.empty() ? kind : title;
    if (!by.empty()) line += ", by " + by;
    return line;
}

TileRowLook tileRowLook(const TileSession& tile)
{
    TileRowLook look;
    look.status = tileStatusLine(tile.kind(), tile.title(), tile.by());
    look.busyVisible = tile.busy();
    // The controls are the inverse of the busy indicator, so they are disabled while a request
    // runs.
    look.controlsEnabled = !tile.busy();
    look.presetMenuVisible = !tile.presets().empty();
    look.shareChecked = tile.presenting();
    look.clearEnabled = !tile.kind().empty();
    look.error = tile.error();
    return look;
}

std::vector<std::string> cardLines(const std::string& editorText)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    // The test uses <= so that the text after the last newline, or the whole text when it has
    // none, still gets a pass. "a\n\n b" gives "a" and "b", and "" gives nothing because its one
    // empty line is dropped.
    while (begin <= editorText.size()) {
        size_t end = editorText.find('\n', begin);
        if (end == std::string::npos) end = editorText.size();
        std::string line = trimBlanks(editorText.substr(begin, end - begin));
        if (!line.empty()) lines.push_back(std::move(line));
        begin = end + 1;
    }
    return lines;
}

bool canShowCard(const std::string& title)
{
    return !trimBlanks(title).empty();
}

bool canShowVideo(const std::string& url)
{
    return QString::fromStdString(url).toLower().startsWith(QStringLiteral("https://"));
}

Json::Value presetRequest(const std::string& presetId)
{
    return {{"kind", "preset"}, {"id", presetId}};
}
Json::Value presentRequest(bool on)
{
    return {{"kind", "present"}, {"on", on}};
}
Json::Value clearRequest()
{
    return {{"kind", "clear"}};
}

}  // namespace norvex
