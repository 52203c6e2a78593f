/*
 * Unit tests for DemoOptions::parse and the DemoContent builders that turn parsed options into
 * account, session, prefs, event and document values. Most tests are tables: each row is parsed,
 * its fields are compared, and the printed argument list labels any failure. The option rows fix
 * the parse rules for bad numbers, missing values, repeated options and values that look like
 * options. The content rows check values derived from options and the fixed demo payloads, with
 * the JSON text compared byte for byte.
 */
#include "app/windows/demo/DemoContent.h"
#include "app/windows/demo/DemoOptions.h"

#include <gtest/gtest.h>

namespace norvex {
namespace {

using Args = std::vector<std::string>;

TEST(DemoOptions, ValuesFollowTheirOptionsAndMissingOnesCountAsAbsent)
{
    // One row per argument list, with the expected flood count, busy names, shot path and display.
    struct Case {
        Args args;
        std::int64_t flood;
        std::vector<std::string> busy;
        std::optional<std::string> shot;
        std::optional<std::string> display;
    };
    // Flood needs a whole non-negative number: "abc", "5x", "-3" and a missing value all give 0.
    // Busy splits on commas and drops empty pieces. Only the first of two displays is kept, and a
    // "--shot" without a path does not swallow the "--display" after it.
    const Case cases[] = {
        {{"--demo"}, 0, {}, std::nullopt, std::nullopt},
        {{"--flood", "50", "--shot", "a.png"}, 50, {}, "a.png", std::nullopt},
        {{"--flood", "abc"}, 0, {}, std::nullopt, std::nullopt},
        {{"--flood", "5x"}, 0, {}, std::nullopt, std::nullopt},
        {{"--flood", "-3"}, 0, {}, std::nullopt, std::nullopt},
        {{"--flood"}, 0, {}, std::nullopt, std::nullopt},
        {{"--busy", ",Skeptic,,Numbers check,"}, 0, {"Skeptic", "Numbers check"}, std::nullopt, std::nullopt},
        {{"--shot", "x.png", "--busy"}, 0, {}, "x.png", std::nullopt},
        {{"--display", "d1", "--display", "d2"}, 0, {}, std::nullopt, "d1"},
        {{"--shot", "--display", "d1"}, 0, {}, std::nullopt, "d1"},
        {{"--display"}, 0, {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const DemoOptions options = DemoOptions::parse(c.args);
        // The printed argument list names the failing row.
        const std::string line = ::testing::PrintToString(c.args);
        EXPECT_EQ(options.floodLines, c.flood) << line;
        EXPECT_EQ(options.busy, c.busy) << line;
        EXPECT_EQ(options.shot, c.shot) << line;
        EXPECT_EQ(options.display, c.display) << line;
    }
}

// "--shot" at the end of the line, or followed by another option, has no path.
TEST(DemoOptions, AShotOptionEndingTheLineOrBeforeAnotherOptionHasNoPath)
{
    // A path that starts with a single dash still counts as a path, while a following "--" option
    // or the end of the line leaves the shot without one.
    const std::pair<Args, bool> cases[] = {
        {{"--shot"}, true},           {{"--display", "L1", "--shot"}, true}, {{"--shot", "--dark"}, true},
        {{"--shot", "--shot"}, true}, {{"--shot", "a.png"}, false},          {{"--shot", "-a.png"}, false},
        {{"--display", "L1"}, false},
    };
    for (const auto& [args, withoutPath] : cases)
        EXPECT_EQ(DemoOptions::parse(args).shotWithoutPath, withoutPath) << ::testing::PrintToString(args);
}

TEST(DemoOptions, MicrophoneAndTabChoices)
{
    using Mic = DemoOptions::Mic;
    using Tab = DemoOptions::Tab;
    struct Case {
        Args args;
        Mic mic;
        Tab tab;
    };
    // With no options the mic is working. An unknown tab name such as "notes", or a missing one,
    // leaves the tab unchanged.
    const Case cases[] = {
        {{}, Mic::working, Tab::unchanged},
        {{"--mic-retry", "--mic-silent", "--mic-reset"}, Mic::reset, Tab::unchanged},
        {{"--mic-retry", "--mic-silent"}, Mic::silent, Tab::unchanged},
        {{"--mic-retry", "--tab", "agents"}, Mic::retrying, Tab::agents},
        {{"--tab", "summary"}, Mic::working, Tab::summary},
        {{"--tab", "notes"}, Mic::working, Tab::unchanged},
        {{"--tab"}, Mic::working, Tab::unchanged},
    };
    for (const Case& c : cases) {
        const DemoOptions options = DemoOptions::parse(c.args);
        EXPECT_EQ(options.mic, c.mic) << ::testing::PrintToString(c.args);
        EXPECT_EQ(options.tab, c.tab) << ::testing::PrintToString(c.args);
    }
}

TEST(DemoContent, SessionAccountAndPrefsFollowTheOptions)
{
    const auto now = std::chrono::system_clock::now();
    const DemoOptions signedOut = DemoOptions::parse({});
    const DemoOptions browser = DemoOptions::parse({"--browser"});
    const DemoOptions linked = DemoOptions::parse({"--linked", "--browser", "--perm", "--starting"});

    // Signed out gives no account at all, a browser link gives an empty one and linked gives the
    // demo email, so nullopt and "" are distinct states.
    EXPECT_EQ(DemoContent::account(signedOut), std::nullopt);
    EXPECT_EQ(DemoContent::account(browser), std::string());
    EXPECT_EQ(DemoContent::account(linked), std::string(DemoContent::kEmail));

    // A signed-out session carries a 32-character claim, is not owned and started 61 s before now.
    // Its page is the site, then "/r/", then the token and a trailing slash.
    const SessionInfo claimed = DemoContent::session(signedOut, now);
    EXPECT_EQ(claimed.claim, std::string(DemoContent::kClaim));
    EXPECT_EQ(claimed.claim->size(), 32u);
    EXPECT_FALSE(claimed.owned);
    EXPECT_EQ(now - claimed.started, std::chrono::seconds(61));
    EXPECT_EQ(claimed.page.toString().toStdString(), claimed.site + "/r/" + DemoContent::kToken + "/");
    const SessionInfo owned = DemoContent::session(linked, now);
    EXPECT_EQ(owned.claim, std::nullopt);
    EXPECT_TRUE(owned.owned);

    // The token has the session token's form.
    const std::string token = DemoContent::kToken;
    EXPECT_EQ(token.size(), 20u);
    // Lowercase letters and the digits 2 to 7 are the base32 alphabet.
    EXPECT_EQ(token.find_first_not_of("abcdefghijklmnopqrstuvwxyz234567"), std::string::npos);

    const Prefs prefs = DemoContent::prefs(linked);
    EXPECT_TRUE(prefs.keepAudio);
    EXPECT_TRUE(prefs.needsScreenPermission);
    EXPECT_TRUE(prefs.starting);
    EXPECT_EQ(prefs.version, "1.0 (demo)");
    EXPECT_EQ(prefs.mic, MicState::working());
    // "--mic-silent" alone yields a silent state that names two apps, with false as its flag.
    EXPECT_EQ(DemoContent::prefs(DemoOptions::parse({"--mic-silent"})).mic,
              MicState::silent({"WhatsApp", "Plaud"}, false));
}

TEST(DemoContent, EventsAndDocument)
{
    // Given "Skeptic" first, the patch still lists "Numbers check" first: the names come out
    // sorted, not in input order.
    EXPECT_EQ(DemoContent::busyPatch({"Skeptic", "Numbers check"}),
              R"({"append":{},"patchSeq":6,"set":{"busy":{"Numbers check":{"since":"2026-10-17T12:03:15Z"},)"
              R"("Skeptic":{"since":"2026-10-17T12:03:15Z"}}}})");
    const auto line = Json::parse(DemoContent::floodLine(7));
    ASSERT_TRUE(line);
    EXPECT_EQ((*line)["t"], 107);
    EXPECT_EQ((*line)["start"], 91000);
    EXPECT_EQ((*line)["text"],
              "Synthetic line number 7 of the flood, long enough to wrap onto a second row in the window.");

    const Display document = DemoContent::displayDocument();
    EXPECT_EQ(document.title, "East berth: what the numbers say");
    // The block count is asserted first so the indexing below stays in range.
    ASSERT_EQ(document.blocks.size(), 4u);
    EXPECT_EQ(document.blocks[1].rows.size(), 3u);
    EXPECT_EQ(document.blocks[2].bars.size(), 3u);
    EXPECT_EQ(document.blocks[3].series.size(), 2u);

    const AgentDraft draft = DemoContent::draft();
    EXPECT_EQ(draft.name, "Numbers check");
    EXPECT_TRUE(draft.web);
    EXPECT_TRUE(draft.picked(DemoContent::kServerId, "search_issues"));
}

}  // namespace
}  // namespace norvex
