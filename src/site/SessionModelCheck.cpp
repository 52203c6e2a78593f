/*
 * Runs the session model's built-in check. ModelCases feeds fixed event streams into fresh
 * SessionModel values through an ApplyEvent, so a test can swap the apply step, and hands each
 * expectation to ModelCheckReport. runSessionModelCheck runs these model cases in a fixed order,
 * interleaved with the pure-rule cases of the other check file. The report writes one line per
 * failed label and keeps its pass flag false once any case fails. The sample stream is parsed in
 * small slices, so the SSE parser must also join events that were split between feeds.
 */
#include "site/SessionModelCheck.h"

#include "site/SSEParser.h"

#include <algorithm>
#include <iostream>

namespace norvex {

// Only a failure writes anything; passed_ can go from true to false but never back, so later cases
// still run and report after the first failure.
void ModelCheckReport::expect(bool condition, const std::string& label)
{
    if (condition) return;
    out_ << "session model: " << label << '\n';
    passed_ = false;
}

// The separator goes before every element but the first: {1, 2, -1} gives "[1, 2, -1]", and an
// empty list gives "[]".
std::string listText(const std::vector<std::int64_t>& values)
{
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + std::to_string(values[i]);
    return text + "]";
}

// Each text is put between double quotes as it stands: {"a", "b"} gives ["a", "b"] with the
// quotes.
std::string listText(const std::vector<std::string>& texts)
{
    std::string text = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) text += (i ? ", \"" : "\"") + texts[i] + "\"";
    return text + "]";
}

namespace {

// Feeds one parser in 37-character slices, so most events span two or more feed calls and the
// parser must carry unfinished lines between them. For a 100-character stream the slices start at
// 0, 37 and 74, and substr clips the last one to 26 characters.
std::vector<SSEParser::Event> demoEventsInSlices()
{
    const std::string& stream = SessionModel::sampleStream();
    SSEParser parser;
    std::vector<SSEParser::Event> events;
    for (std::size_t offset = 0; offset < stream.size(); offset += 37) {
        for (auto& event : parser.feed(std::string_view(stream).substr(offset, 37))) events.push_back(std::move(event));
    }
    return events;
}

// turns() also returns partial rows, which are numbered -1, -2, …, so the ids show final turns and
// partials in one list.
std::vector<std::int64_t> rowIds(const SessionModel& model)
{
    std::vector<std::int64_t> ids;
    for (const TurnRow& row : model.turns()) ids.push_back(row.id);
    return ids;
}

std::vector<std::string> sectionIds(const SummaryModel& summary)
{
    std::vector<std::string> ids;
    for (const auto& section : summary.sections) ids.push_back(section.id);
    return ids;
}

// Returns nullptr when no section has that id, so callers test the pointer before they read items.
const SummarySection* sectionWithId(const SummaryModel& summary, const std::string& id)
{
    const auto found = std::find_if(summary.sections.begin(), summary.sections.end(),
                                    [&](const SummarySection& section) { return section.id == id; });
    return found == summary.sections.end() ? nullptr : &*found;
}

// Holds references to the report and the apply function, so both must outlive it. Most cases build
// their own model. demoStream and patchOrder replay the same parsed events into two separate
// models.
class ModelCases {
public:
    ModelCases(ModelCheckReport& report, const ApplyEvent& apply) : report_(report), apply_(apply) {}

    void streamAndPatches()
    {
        // The sample is parsed once and shared by both stream cases.
        const auto events = demoEventsInSlices();
        demoStream(events);
        patchOrder(events);
        firstPatch();
        SessionModel d;
        // No sync came first, so the sequence is still -1 and patch 1 cannot follow it; the model
        // must ask for a resync.
        apply_(d, "patch", R"({"patchSeq":1,"set":{},"append":{}})");
        report_.expect(d.needsResync, "no sync: resync");
    }

private:
    void feed(SessionModel& model, const std::vector<SSEParser::Event>& events)
    {
        for (const auto& event : events) apply_(model, event.event, event.data);
    }

    void demoStream(const std::vector<SSEParser::Event>& events)
    {
        // The sample stream holds exactly six events; any other count means the sliced parse lost
        // or split one.
        report_.expect(events.size() == 6, "parsed " + std::to_string(events.size()) + " events, wanted 6");
        SessionModel a;
        feed(a, events);
        const auto rows = a.turns();
        const auto ids = rowIds(a);
        // Four final turns by number, then the one non-empty partial line numbered -1.
        report_.expect(ids == std::vector<std::int64_t>{1, 2, 3, 4, -1}, "turn ids " + listText(ids));
        // The size test comes first in each conjunction, so a short result fails the case instead
        // of indexing past the end.
        report_.expect(rows.size() > 3 && rows[3].typed && rows[3].text == "I can send the 2024 survey as well.",
                       "typed line");
        report_.expect(rows.size() > 4 && rows[4].partial && rows[4].speaker == "Mirek", "partial last");
        const auto cards = a.cards();
        // The newest card comes first, and its flag shows it was added.
        report_.expect(cards.size() == 2 && cards[0].agent == "Skeptic" && cards[0].added &&
                           cards[1].agent == "Research" && cards[1].kind == "Background",
                       "cards newest first, named");
        const SummaryModel summary = a.summary();
        report_.expect(!summary.final && summary.title == "Ferry timetable and berth depth", "summary title");
        const auto sections = sectionIds(summary);
        // The live summary shows its sections in this fixed order.
        report_.expect(sections == std::vector<std::string>{"summary", "next", "decisions", "open"},
                       "summary sections " + listText(sections));
        const SummarySection* next = sectionWithId(summary, "next");
        report_.expect(next && next->items == std::vector<std::string>{"Mirek — Get the dredging quote — Friday"},
                       "next steps line");
        report_.expect(a.statusState == "listening" && !a.finished && !a.needsResync, "status");
        // After the demo the sequence stands at 5: patchOrder shows that patch 5 is ignored as old
        // and patch 6 applies. Patch 9 skips 6 to 8, so the model must flag a resync.
        apply_(a, "patch", R"({"patchSeq":9,"set":{},"append":{}})");
        report_.expect(a.needsResync, "gap noticed");
    }

    void patchOrder(const std::vector<SSEParser::Event>& events)
    {
        SessionModel b;
        feed(b, events);
        // If this patch were applied, it would cut the turns list back to 3 rows with nothing
        // appended. Five rows still there proves the old sequence number was rejected without
        // raising a resync.
        apply_(b, "patch", R"({"patchSeq":5,"set":{},"append":{"turns":{"from":3,"items":[]}}})");
        report_.expect(b.turns().size() == 5 && !b.needsResync, "an old patch is ignored");
        // A done partial drops its row, leaving 4. A turn event for number 2 then replaces that
        // row's text in place.
        apply_(b, "partial", R"({"id":"s9","done":true})");
        apply_(b, "turn", R"({"t":2,"speaker":"Mirek","start":21000,"text":"Corrected."})");
        const auto rows = b.turns();
        report_.expect(rows.size() == 4 && rows[1].text == "Corrected.", "partial done, turn corrected");
        // The final notes arrive in the same patch with next steps first; the summary must become
        // final and still put "summary" first.
        apply_(b, "patch",
               R"({"patchSeq":6,"set":{"final":{"title":"Final","sections":[)"
               R"({"id":"next_steps","title":"Next steps","items":[{"text":"B","turns":[]}]},)"
               R"({"id":"summary","title":"Summary","items":[{"text":"A","turns":[]}]}]}},"append":{}})");
        const SummaryModel summary = b.summary();
        report_.expect(summary.final && summary.title == "Final" &&
                           sectionIds(summary) == std::vector<std::string>{"summary", "next_steps"},
                       "final notes lead, summary first");
        // An event without a name is read as a full snapshot object here, as the snapshot cases
        // below also use it.
        apply_(b, "", R"({"finished":true})");
        report_.expect(b.finished, "finished");
    }

    void firstPatch()
    {
        SessionModel c;
        // Sync 0 makes patch 1 the next expected patch, so its set applies without a resync.
        apply_(c, "sync", R"({"patchSeq":0})");
        apply_(c, "patch",
               R"({"patchSeq":1,"set":{"turns":[{"t":1,"speaker":"Hanne","start":0,"text":"Hello."}],"report":null,)"
               R"("actions":[],"research":[{"id":"r1","kind":"check","headline":"H"}],"points":[)"
               R"({"id":"p1","kind":"observation","speaker":"Hanne","text":"Said hello."},)"
               R"({"id":"p2","kind":"decision","speaker":"Mirek","text":"Go on Friday."}]},"append":{}})");
        report_.expect(!c.needsResync && c.turns().size() == 1 && c.cards().size() == 1,
                       "first patch applies after sync 0");
        const SummaryModel notes = c.summary();
        std::vector<std::string> titles;
        for (const auto& section : notes.sections) titles.push_back(section.title);
        // With a null report, the summary is built from the points: decisions before observations,
        // each item as speaker — text.
        report_.expect(titles == std::vector<std::string>{"Decisions", "Observations"} &&
                           notes.sections[0].items == std::vector<std::string>{"Mirek — Go on Friday."},
                       "notes before the report " + listText(titles));
        // Setting a report replaces the notes view with the report's own sections and title.
        apply_(c, "patch",
               R"({"patchSeq":2,"set":{"report":{"title":"T","sections":[{"id":"summary","items":[{"text":"S"}]}]}},)"
               R"("append":{}})");
        const SummaryModel written = c.summary();
        report_.expect(sectionIds(written) == std::vector<std::string>{"summary"} && written.title == "T",
                       "the report replaces the notes");
    }

public:
    void displaysAndBusy()
    {
        SessionModel e;
        apply_(
            e, "",
            R"({"displays":{"L1":{"agent":"Skeptic","title":"Claims","rev":2,"at":"2026-10-16T12:03:00Z","turn":41}}})");
        // The snapshot's displays come back as DisplayMeta with id, agent, title, revision, time
        // and turn.
        report_.expect(
            e.displays() == std::vector<DisplayMeta>{{"L1", "Skeptic", "Claims", 2, "2026-10-16T12:03:00Z", 41}},
            "displays in the snapshot");
        apply_(e, "sync", R"({"patchSeq":3})");
        apply_(
            e, "patch",
            R"({"patchSeq":4,"set":{"displays":{"L1":{"agent":"Skeptic","title":"Claims","rev":3,"at":"x","turn":44},)"
            R"("L2":{"agent":"Numbers","title":"T","rev":1,"at":"x","turn":2}}},"append":{}})");
        const auto shown = e.displays();
        report_.expect(shown.size() == 2 && shown[0].id == "L2" && shown[1].id == "L1" && shown[1].rev == 3,
                       "displays in a patch (whole)");

        SessionModel f;
        apply_(f, "", R"({"busy":{"research":{"since":"2026-10-17T12:03:15Z"}}})");
        report_.expect(f.busy() == std::map<std::string, std::string>{{"research", "2026-10-17T12:03:15Z"}},
                       "busy in the snapshot");
        apply_(f, "sync", R"({"patchSeq":3})");
        // Busy is also replaced whole, so the marker from the snapshot gives way to the patched
        // pair.
        apply_(f, "patch",
               R"({"patchSeq":4,"set":{"busy":{"L1":{"since":"a"},"research":{"since":"b"}}},"append":{}})");
        const auto markers = f.busy();
        report_.expect(markers.size() == 2 && markers.contains("L1") && markers.at("L1") == "a",
                       "busy in a patch (whole)");
        // A null value in "set" erases the key, so busy() reads nothing.
        apply_(f, "patch", R"({"patchSeq":5,"set":{"busy":null},"append":{}})");
        report_.expect(f.busy().empty(), "busy removed by null");
    }

    void aliasesInModel()
    {
        SessionModel g;
        // One alias must reach both views: a card's headline and an action owner in the summary.
        apply_(g, "",
               R"({"aliases":{"Speaker A":"Vera"},"research":[{"id":"1","kind":"agent","headline":"Speaker A asked",)"
               R"("body":"b"}],"actions":[{"owner":"Speaker A","action":"x"}]})");
        const auto cards = g.cards();
        report_.expect(!cards.empty() && cards[0].headline == "Vera asked", "alias in a card");
        const SummaryModel summary = g.summary();
        report_.expect(!summary.sections.empty() && !summary.sections[0].items.empty() &&
                           summary.sections[0].items[0].starts_with("Vera — x"),
                       "alias in an action owner");
    }

private:
    ModelCheckReport& report_;
    const ApplyEvent& apply_;
};

}  // namespace

// The order is fixed: model cases alternate with the rule cases, and the result is false if any
// case failed.
bool runSessionModelCheck(std::ostream& out, const ApplyEvent& apply)
{
    ModelCheckReport report(out);
    ModelCases model(report, apply);
    model.streamAndPatches();
    checkTranslationCases(report);
    model.displaysAndBusy();
    checkAliasTextCases(report);
    model.aliasesInModel();
    checkDisplayDocumentCases(report);
    return report.passed();
}

bool SessionModel::selfCheck()
{
    // The real check uses SessionModel::apply unchanged and reports to stdout.
    return runSessionModelCheck(std::cout, [](SessionModel& model, std::string_view event, std::string_view data) {
        model.apply(event, data);
    });
}

}  // namespace norvex
