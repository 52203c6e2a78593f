// What the agent setup page shows, as plain values.
#include "settings/look/AgentFormLook.h"
#include "settings/look/AgentPageLook.h"
#include "settings/look/ServerPickerLook.h"

#include <gtest/gtest.h>

using namespace norvex;

namespace {

// Instructions are derived from the name, so two drafts built from the same name compare equal.
// The chip test relies on this to check the draft a chip carries.
AgentDraft draftNamed(const std::string& name)
{
    AgentDraft draft;
    draft.name = name;
    draft.instructions = "Does " + name + " things.";
    return draft;
}

SessionInfo sessionInfo(std::optional<std::string> claim, bool owned)
{
    SessionInfo info;
    info.claim = std::move(claim);
    info.owned = owned;
    return info;
}

}  // namespace

TEST(AgentPageLook, ContentChoice)
{
    // A default-constructed SetupInfo does not count as switched off: the "owned, loading again
    // with setup" case gets the form with it.
    SetupInfo off;
    off.on = false;
    const SetupInfo on;
    const struct {
        const char* label;
        SessionInfo info;
        bool loading;
        std::optional<SetupInfo> setup;
        AgentPageContent content;
    } cases[] = {
        {"only the page may change it, setup loaded", sessionInfo(std::nullopt, false), false, on,
         AgentPageContent::gate},
        {"only the page, loading", sessionInfo(std::nullopt, false), true, std::nullopt, AgentPageContent::gate},
        {"claimed, loading without setup", sessionInfo("claim", false), true, std::nullopt, AgentPageContent::spinner},
        {"owned, loading again with setup", sessionInfo(std::nullopt, true), true, on, AgentPageContent::form},
        {"owned, switched off", sessionInfo(std::nullopt, true), false, off, AgentPageContent::switchedOff},
        {"claimed, no setup and no load", sessionInfo("claim", false), false, std::nullopt, AgentPageContent::form},
        {"claimed and owned", sessionInfo("claim", true), false, on, AgentPageContent::form},
    };
    for (const auto& c : cases) {
        // Labels any failing expectation with the case that produced it.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(agentPageContent(c.info, c.loading, c.setup), c.content);
    }
}

TEST(AgentPageLook, InSessionTitle)
{
    // perSession replaces the default limit of 3 that the other cases show.
    SetupInfo five;
    five.perSession = 5;
    const struct {
        std::vector<SessionAgent> agents;
        std::optional<SetupInfo> setup;
        const char* title;
    } cases[] = {
        {{{"a1", "Skeptic"}, {"tavik", "Tavik"}, {"a2", "Numbers"}},
         std::nullopt,
         "In this session (2 of 3, plus Tavik)"},
        {{{"a1", "Skeptic"}}, std::nullopt, "In this session (1 of 3)"},
        {{{"tavik", "Tavik"}}, std::nullopt, "In this session (0 of 3, plus Tavik)"},
        {{{"Tavik", "Not the assistant"}}, five, "In this session (1 of 5)"},
    };
    for (const auto& c : cases) EXPECT_EQ(inSessionTitle(c.agents, c.setup), c.title);
}

TEST(AgentPageLook, AddButton)
{
    // The first argument is the busy flag and the second an optional problem. A problem disables
    // the button and becomes its tooltip. Busy changes the label to "Adding…" and disables the
    // button while keeping the default tooltip.
    EXPECT_EQ(addButtonLook(false, std::nullopt),
              (AddButtonLook{"Add to this session", true, "Starts working on the conversation from now on"}));
    EXPECT_EQ(addButtonLook(false, std::string("Give it a name.")),
              (AddButtonLook{"Add to this session", false, "Give it a name."}));
    EXPECT_EQ(addButtonLook(true, std::nullopt),
              (AddButtonLook{"Adding…", false, "Starts working on the conversation from now on"}));
}

TEST(AgentFormLook, ChipsInOrderWithTheOwnAgentsStarred)
{
    SetupInfo setup;
    // Starters come first in their own order, then library entries prefixed with a star. Each
    // chip's second member is the full draft it fills in.
    setup.starters = {draftNamed("Skeptic"), draftNamed("Numbers")};
    setup.library = {draftNamed("Minutes")};
    StartersLook look = startersLook(setup, true);
    ASSERT_EQ(look.chips.size(), 3u);
    EXPECT_EQ(look.chips[0].first, "Skeptic");
    EXPECT_EQ(look.chips[1].first, "Numbers");
    EXPECT_EQ(look.chips[2].first, "★ Minutes");
    EXPECT_EQ(look.chips[2].second, draftNamed("Minutes"));
    EXPECT_FALSE(look.noneOffered);
    EXPECT_FALSE(look.signInToKeep);

    // With no setup and the second argument false, there are no chips, and both the "none offered"
    // notice and the "sign in to keep" notice show.
    look = startersLook(std::nullopt, false);
    EXPECT_TRUE(look.chips.empty());
    EXPECT_TRUE(look.noneOffered);
    EXPECT_TRUE(look.signInToKeep);
}

TEST(AgentFormLook, DescribeBlock)
{
    const struct {
        bool signedIn;
        const char* text;
        bool designing;
        DescribeLook look;
    } cases[] = {
        {false, "anything at all", false, {true, "Set it up", true}},
        {true, "four", false, {false, "Set it up", false}},
        {true, " \tfour\t ", false, {false, "Set it up", false}},
        {true, "five!", false, {false, "Set it up", true}},
        {true, "cafe\xCC\x81s", false, {false, "Set it up", true}},  // five characters, six code points
        {true, "caf\xC3\xA9", false, {false, "Set it up", false}},
        {true, "push back on numbers", true, {false, "Working…", false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(describeLook(c.signedIn, c.text, c.designing), c.look);
    }
}

TEST(AgentFormLook, CounterAndLimitsByCharactersAsSeen)
{
    const struct {
        const char* label;
        std::string text;
        std::int64_t limit;
        const char* counter;
    } cases[] = {
        {"empty with the default", "", 1500, "0 / 1500"},
        {"plain", "Twelve chars", 1500, "12 / 1500"},
        {"combining accents",
         "e\xCC\x81"
         "e\xCC\x81",
         40, "2 / 40"},
        {"a family and a flag", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 \xF0\x9F\x87\xB3\xF0\x9F\x87\xB4", 1500,
         "3 / 1500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(instructionsCounter(c.text, c.limit), c.counter);
    }
    // Without a setup the limits are name 40, instructions 1500, 2 servers and 20 tools. A setup
    // supplies all four, in the same order.
    EXPECT_EQ(AgentLimits::of(std::nullopt), (AgentLimits{40, 1500, 2, 20}));
    SetupInfo setup;
    setup.nameMax = 12;
    setup.instructionsMax = 800;
    setup.mcpServers = 4;
    setup.mcpTools = 9;
    EXPECT_EQ(AgentLimits::of(setup), (AgentLimits{12, 800, 4, 9}));
}

TEST(AgentFormLook, ModelEntries)
{
    // Without a setup, only the automatic row exists. An empty model spec selects it at index 0.
    ModelPickerLook look = modelPickerLook(std::nullopt, "");
    ASSERT_EQ(look.rows.size(), 1u);
    EXPECT_EQ(look.rows[0].label, "Automatic (the site\u2019s choice)");
    EXPECT_EQ(look.selected, 0);

    SetupInfo setup;
    setup.models = {{"Acme", {{"acme/swift", "Swift", "fast"}, {"acme/deep", "Deep", "thorough"}}},
                    {"Orbit", {{"orbit/one", "One", "plain"}}}};
    look = modelPickerLook(setup, "orbit/one");
    // Provider headings carry a nullopt spec so they cannot be chosen. Model rows read "Provider ›
    // Name — note". The automatic row's spec is an empty string, which is what matches an empty
    // draft model.
    const std::vector<ModelRow> rows = {
        {"Automatic (the site\u2019s choice)", std::string()},
        {"Acme", std::nullopt},
        {"Acme \u203A Swift \u2014 fast", std::string("acme/swift")},
        {"Acme \u203A Deep \u2014 thorough", std::string("acme/deep")},
        {"Orbit", std::nullopt},
        {"Orbit \u203A One \u2014 plain", std::string("orbit/one")},
    };
    EXPECT_EQ(look.rows, rows);
    // selected is a row index that counts the headings too: orbit/one is row 5, not model 3. A
    // spec that matches no row gives -1.
    EXPECT_EQ(look.selected, 5);
    EXPECT_EQ(modelPickerLook(setup, "gone/model").selected, -1);
    EXPECT_EQ(choiceLabels(paceChoices()), (std::vector<std::string>{"Often", "Now and then", "Rarely"}));
    // The stored value "normal" maps to the middle choice, "Now and then".
    EXPECT_EQ(choiceIndex(paceChoices(), std::string("normal")), 1);
}

TEST(AgentFormLook, ToolsBlock)
{
    // The first argument acts as the sign-in flag and the second as "anything connected". Being
    // signed out wins over having servers, and being signed in with nothing connected gives its
    // own notice.
    EXPECT_EQ(toolsLook(false, true, {}).content, ToolsLook::Content::signIn);
    EXPECT_EQ(toolsLook(true, false, {}).content, ToolsLook::Content::noneConnected);
    const ToolsLook look = toolsLook(true, true, {});
    EXPECT_EQ(look.content, ToolsLook::Content::servers);
    // Called with {} as the last argument, the note quotes 2 servers and 20 tools, the same
    // numbers as the default limits.
    EXPECT_EQ(look.note,
              "Anyone in the meeting can ask it to use these. Up to 2 servers and 20 tools per agent. Each card says "
              "what was done.");
}

TEST(ServerPickerLook, LabelCountAndOpening)
{
    ConnServer server{"tracker", "Tracker & <Co>", "reauth", {{"search", "", true}, {"create", "", false}}};
    AgentDraft draft;
    // The label keeps the raw name with its & and <, because escaping happens later, when HTML is
    // built. With nothing picked, the count is nullopt and the picker starts closed.
    EXPECT_EQ(serverLabelLook(server, draft), (ServerLabelLook{"Tracker & <Co>", true, std::nullopt}));
    EXPECT_FALSE(serverStartsOpen(server, draft));
    draft.pick("tracker", "search", true);
    draft.pick("tracker", "create", true);
    // A pick on another server ("drive") is not counted toward the tracker's "2 chosen".
    draft.pick("drive", "read", true);
    EXPECT_EQ(serverLabelLook(server, draft).count, std::string("2 chosen"));
    EXPECT_TRUE(serverStartsOpen(server, draft));
    // reauth is true only for the exact status "reauth": an empty status or "Reauth" with a
    // capital letter both give false.
    server.status = "";
    EXPECT_FALSE(serverLabelLook(server, draft).reauth);
    server.status = "Reauth";
    EXPECT_FALSE(serverLabelLook(server, draft).reauth);
}

TEST(ServerPickerLook, ToolLabelRunsAreEscapedOneByOne)
{
    // Worked example for the 110-character cut: 108 d's plus the accented e (one character as
    // seen, built from two code points) plus f makes 110. So the combining mark is kept together
    // with its e, and "g" and the x's are dropped.
    const std::string longDetail = std::string(108, 'd') +
                                   "e\xCC\x81"
                                   "fg" +
                                   std::string(200, 'x');
    const struct {
        const char* label;
        ConnTool tool;
        std::vector<ToolRun> runs;
    } cases[] = {
        {"read-only, no detail",
         {"search", "", true},
         {{ToolRun::Kind::name, "search"}, {ToolRun::Kind::readOnly, "  read-only"}}},
        {"may change, with markup",
         {"<b>drop</b> & co", "Deletes <i>everything</i> & more", false},
         {{ToolRun::Kind::name, "<b>drop</b> & co"},
          {ToolRun::Kind::mayChange, "  may change things"},
          {ToolRun::Kind::detail, " \u2014 Deletes <i>everything</i> & more"}}},
        {"detail cut at 110 characters as seen",
         {"read", longDetail, true},
         {{ToolRun::Kind::name, "read"},
          {ToolRun::Kind::readOnly, "  read-only"},
          {ToolRun::Kind::detail, " \u2014 " + std::string(108, 'd') +
                                      "e\xCC\x81"
                                      "f"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(toolRuns(c.tool), c.runs);
    }

    const ToolLabelStyle style{9, 8, QColor(120, 120, 120), QColor(255, 149, 0)};
    // Escaping is done run by run while the HTML is built. The runs themselves keep the raw text,
    // as the cases above show.
    const QString html = toolLabelHtml(toolRuns(cases[1].tool), style);
    EXPECT_FALSE(html.contains("<b>drop")) << html.toStdString();
    EXPECT_FALSE(html.contains("<i>")) << html.toStdString();
    EXPECT_TRUE(html.contains("&lt;b&gt;drop&lt;/b&gt; &amp; co")) << html.toStdString();
    EXPECT_TRUE(html.contains("&lt;i&gt;everything&lt;/i&gt; &amp; more")) << html.toStdString();
    // The may-change color is looked for in its #AARRGGBB form, as produced by HexArgb.
    EXPECT_TRUE(html.contains(QColor(255, 149, 0).name(QColor::HexArgb))) << "may change things in orange";
    // A run whose text looks like a placeholder stays as it is.
    EXPECT_TRUE(toolLabelHtml({{ToolRun::Kind::name, "%1 %2"}}, style).contains("%1 %2"));
}
