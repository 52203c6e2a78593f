/*
 * Checks SessionModel::summary, which picks one source from a snapshot (final notes, else a
 * report, else running points) and builds ordered, titled sections from it. summaryOf applies one
 * snapshot and returns its summary; sectionIds reduces a summary to its section ids.
 */
#include "site/SessionModel.h"

#include <gtest/gtest.h>

using namespace norvex;

namespace {

SummaryModel summaryOf(const std::string& snapshot)
{
    SessionModel model;
    model.apply("", snapshot);
    return model.summary();
}

std::vector<std::string> sectionIds(const SummaryModel& summary)
{
    std::vector<std::string> result;
    for (const auto& section : summary.sections) result.push_back(section.id);
    return result;
}

using Ids = std::vector<std::string>;

}  // namespace

// Final notes win only when their sections list is non-empty and holds only objects; their
// sections without lines then vanish but the summary stays final. A report that is an object, even
// one without sections, replaces the points, while one that is not falls through to the points,
// grouped as kind:decision.
TEST(Summary, ChoosesTheMostAdvancedSource)
{
    const std::string report = R"("report":{"title":"R","sections":[{"id":"summary","items":[{"text":"r"}]}]})";
    const std::string points = R"("points":[{"kind":"decision","speaker":"A","text":"p"}])";
    const struct {
        const char* name;
        std::string snapshot;
        std::string title;
        bool final;
        Ids sections;
    } cases[] = {
        {"final notes win",
         R"({"final":{"title":"F","sections":[{"id":"summary","items":[{"text":"f"}]}]},)" + report + "}",
         "F",
         true,
         {"summary"}},
        {"final notes without lines stay final",
         R"({"final":{"title":"F","sections":[{"id":"x","items":[]}]},)" + report + "}",
         "F",
         true,
         {}},
        {"empty final sections give way",
         R"({"final":{"title":"F","sections":[]},)" + report + "}",
         "R",
         false,
         {"summary"}},
        {"final sections with a non-object give way",
         R"({"final":{"title":"F","sections":[{"id":"summary"},1]},)" + report + "}",
         "R",
         false,
         {"summary"}},
        {"a report without sections replaces the notes", R"({"report":{"title":"R"},)" + points + "}", "R", false, {}},
        {"a report that is not an object does not", R"({"report":[1],)" + points + "}", "", false, {"kind:decision"}},
        {"nothing at all", "{}", "", false, {}},
    };
    for (const auto& c : cases) {
        const SummaryModel summary = summaryOf(c.snapshot);
        EXPECT_EQ(summary.title, c.title) << c.name;
        EXPECT_EQ(summary.final, c.final) << c.name;
        EXPECT_EQ(sectionIds(summary), c.sections) << c.name;
    }
}

// Final sections rank summary, takeaways, next_steps, decisions, then the rest in their given
// order. Lines with empty text drop, and a section left with none drops too. summary and decisions
// get fixed titles, the others their own title or else their id, and only next_steps carries the
// set flag.
TEST(Summary, FinalNotesByRank)
{
    const SummaryModel summary = summaryOf(R"({"final":{"title":"Final","sections":[
        {"id":"other","items":[{"text":"o"}]},
        {"id":"next_steps","title":"Steps","items":[{"text":"n","turns":[]},{"text":""}]},
        {"id":"decisions","items":[{"text":"d"}]},
        {"id":"takeaways","items":[{"text":"t"}]},
        {"id":"empty","items":[{"text":""}]},
        {"id":"summary","items":[{"text":"s"}]}]}})");
    const std::vector<SummarySection> expected = {
        {"summary", "Summary", {"s"}, false}, {"takeaways", "takeaways", {"t"}, false},
        {"next_steps", "Steps", {"n"}, true}, {"decisions", "Decided", {"d"}, false},
        {"other", "other", {"o"}, false},
    };
    EXPECT_EQ(summary, (SummaryModel{"Final", expected, true}));
}

// Report ids are renamed: questions becomes open, and actions and next become next. An actions or
// open section that exists but is empty hides next or questions. Top-level actions replace the
// report's lines, top-level decisions do so only when one has text, and a repeated id keeps its
// first section.
TEST(Summary, ReportSections)
{
    const struct {
        const char* name;
        std::string snapshot;
        std::vector<SummarySection> sections;
    } cases[] = {
        {"one summary line",
         R"({"report":{"sections":[{"id":"summary","items":[{"text":"S"}]}]}})",
         {{"summary", "Summary", {"S"}, false}}},
        {"fixed sections first, then the rest in order",
         R"({"report":{"sections":[{"id":"zeta","items":[{"text":"z"}]},{"id":"topics","items":[{"text":"t"}]},
            {"id":"questions","items":[{"text":"q"}]},{"id":"summary","items":[{"text":"s"}]},
            {"id":"zeta","items":[{"text":"again"}]}]}})",
         {{"summary", "Summary", {"s"}, false},
          {"open", "Open questions", {"q"}, false},
          {"zeta", "zeta", {"z"}, false},
          {"topics", "Key points by topic", {"t"}, false}}},
        {"an empty actions section hides next",
         R"({"report":{"sections":[{"id":"actions","items":[]},{"id":"next","items":[{"text":"n"}]}]}})",
         {}},
        {"next when there is no actions section",
         R"({"report":{"sections":[{"id":"next","items":[{"text":"n"}]}]}})",
         {{"next", "Next steps", {"n"}, true}}},
        {"action lines win over the report's",
         R"({"actions":[{"owner":"A","action":"x"}],"report":{"sections":[{"id":"actions","items":[{"text":"r"}]}]}})",
         {{"next", "Next steps", {"A — x"}, true}}},
        {"top-level decisions win",
         R"({"decisions":[{"text":""},{"text":"top"}],"report":{"sections":[{"id":"decisions","items":[{"text":"r"}]}]}})",
         {{"decisions", "Decided", {"top"}, false}}},
        {"report decisions when the top level has no text",
         R"({"decisions":[{"text":""}],"report":{"sections":[{"id":"decisions","items":[{"text":"r"}]}]}})",
         {{"decisions", "Decided", {"r"}, false}}},
        {"an empty open section hides questions",
         R"({"report":{"sections":[{"id":"open","items":[]},{"id":"questions","items":[{"text":"q"}]}]}})",
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(summaryOf(c.snapshot).sections, c.sections) << c.name;
}

// Each action gives "owner — action", with the owner aliased and "No owner yet" when it is empty
// or missing. " (not present)" follows only a named owner, a due text follows the action, and only
// the exact status "done" adds " (done)". The action text itself is not aliased.
TEST(Summary, ActionLines)
{
    const SummaryModel summary = summaryOf(R"({"aliases":{"Speaker A":"Vera"},"actions":[
        {"owner":"Speaker A","action":"x"},
        {"owner":"","action":"Book","due":"Friday","status":"done","present":false},
        {"owner":"Ole","action":"Call","present":false,"status":"Done"},
        {"owner":"Speaker B","action":"Speaker A's","present":true},
        {}]})");
    ASSERT_FALSE(summary.sections.empty());
    EXPECT_EQ(summary.sections[0],
              (SummarySection{"next",
                              "Next steps",
                              {"Vera — x", "No owner yet — Book — Friday (done)", "Ole (not present) — Call",
                               "Speaker B — Speaker A's", "No owner yet — "},
                              true}));
}

// Points group by kind into kind:<kind> sections: decisions first, then observations, then the
// other kinds alphabetically. Each title upper-cases the kind's first letter and adds "s", and
// each line is "speaker — text", with an empty speaker where none is given.
TEST(Summary, RunningNotesByKind)
{
    const SummaryModel summary = summaryOf(R"({"points":[
        {"kind":"observation","speaker":"A","text":"o"},
        {"kind":"zany","speaker":"B","text":"z"},
        {"kind":"decision","speaker":"C","text":"d1"},
        {"kind":"apple","text":"a"},
        {"kind":"decision","speaker":"D","text":"d2"}]})");
    const std::vector<SummarySection> expected = {
        {"kind:decision", "Decisions", {"C — d1", "D — d2"}, false},
        {"kind:observation", "Observations", {"A — o"}, false},
        {"kind:apple", "Apples", {" — a"}, false},
        {"kind:zany", "Zanys", {"B — z"}, false},
    };
    EXPECT_EQ(summary, (SummaryModel{"", expected, false}));
}
