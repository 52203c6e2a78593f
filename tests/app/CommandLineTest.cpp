/*
 * Table-driven tests of command-line handling. chooseMode picks a mode from the argument list.
 * streamTestArgs and probeSeconds read their numbers and fall back to defaults when they cannot.
 * isLoginLaunch spots the autostart flag, streamTestSite reduces a URL to its https origin, and
 * streamLine formats the stream reader's status line. Each failure message names the arguments or
 * the URL that failed.
 */
#include "app/CommandLine.h"
#include "app/StreamTestMode.h"
#include "site/SummaryModel.h"

#include <gtest/gtest.h>

using namespace norvex;
using Args = std::vector<std::string>;

// The position of an option does not decide alone: selftest beats selfcheck in either order, and
// demo beats probe. --stream-test counts only with two arguments after it, even when the second is
// "--probe". Without them it gives Normal, or Probe when --probe is also given.
TEST(CommandLine, FirstOptionInSearchOrderDecides)
{
    const struct {
        Args args;
        Mode mode;
    } cases[] = {
        {{}, Mode::Normal},
        {{"--selfcheck", "--selftest"}, Mode::SelfTest},
        {{"--selftest", "--selfcheck"}, Mode::SelfTest},
        {{"x", "--selfcheck"}, Mode::SelfCheck},
        {{"--probe", "--demo"}, Mode::Demo},
        {{"--stream-test", "https://s.example/r/t", "tok"}, Mode::StreamTest},
        {{"--stream-test", "https://s.example/r/t"}, Mode::Normal},
        {{"--stream-test"}, Mode::Normal},
        {{"--stream-test", "u", "--probe"}, Mode::StreamTest},
        {{"--stream-test", "u", "--probe", "2"}, Mode::StreamTest},
        {{"--stream-test", "u"}, Mode::Normal},
        {{"--probe"}, Mode::Probe},
        {{"--stream-test", "--probe"}, Mode::Probe},
    };
    for (const auto& c : cases) {
        std::string joined;
        // Joins the arguments so a failing case names its input.
        for (const auto& a : c.args) joined += a + " ";
        EXPECT_EQ(chooseMode(c.args), c.mode) << joined;
    }
}

TEST(CommandLine, SecondsFallBackWhenUnreadable)
{
    // The seconds default to 10 when missing, unreadable or out of range, as with 1e300.
    EXPECT_EQ(streamTestArgs({"--stream-test", "u", "t", "3"})->seconds, 3);
    EXPECT_EQ(streamTestArgs({"--stream-test", "u", "t", "abc"})->seconds, 10);
    EXPECT_EQ(streamTestArgs({"--stream-test", "u", "t", "1e300"})->seconds, 10);
    EXPECT_EQ(streamTestArgs({"--stream-test", "u", "t"})->seconds, 10);
    // --stream-test is found even when it is not first, and the token is the second argument after
    // it.
    EXPECT_EQ(streamTestArgs({"a", "--stream-test", "u", "t"})->token, "t");

    // Probe seconds default to 6. A number before --probe, a non-finite or huge value such as
    // 1e16, or a comma decimal all fall back to 6, while 0 and 3000000 are kept.
    const struct {
        Args args;
        double seconds;
    } cases[] = {
        {{"--probe"}, 6},
        {{"--probe", "2"}, 2},
        {{"--probe", "2.5"}, 2.5},
        {{"4", "--probe"}, 6},
        {{"--probe", "3000000"}, 3000000},  // longer than one Qt timer holds: the scheduler chains
        {{"--probe", "0"}, 0},
        {{"--probe", "1e300"}, 6},
        {{"--probe", "-1e300"}, 6},
        {{"--probe", "1e16"}, 6},
        {{"--probe", "inf"}, 6},
        {{"--probe", "nan"}, 6},
        {{"--probe", "2,5"}, 6},
    };
    for (const auto& c : cases) EXPECT_EQ(probeSeconds(c.args), c.seconds) << c.args.back();
}

TEST(CommandLine, TheAutostartEntryMarksALoginLaunch)
{
    EXPECT_TRUE(isLoginLaunch({"--login-item"}));
    // The login flag leaves the mode as Normal.
    EXPECT_EQ(chooseMode({"--login-item"}), Mode::Normal);
    EXPECT_FALSE(isLoginLaunch({}));
    EXPECT_FALSE(isLoginLaunch({"--probe"}));
}

TEST(CommandLine, TheStreamReadersSiteIsTheOriginOfAnHttpsUrl)
{
    // Expected origins: the host is lowercased, the default port 443 is dropped, and credentials,
    // path, query and fragment are removed. IPv6 brackets stay. A non-https scheme, an empty host,
    // no scheme, an empty string or a space in the host give nothing.
    const struct {
        const char* url;
        std::optional<std::string> site;
    } cases[] = {
        {"https://s.example/r/abc", "https://s.example"},
        {"https://s.example", "https://s.example"},
        {"https://S.Example:8443/r/abc?x=1#y", "https://s.example:8443"},
        {"https://s.example:443/r/abc", "https://s.example"},
        {"https://user:pw@s.example/r/abc", "https://s.example"},
        {"https://[::1]:4000/r/abc", "https://[::1]:4000"},
        {"http://s.example/r/abc", std::nullopt},
        {"https:///r/abc", std::nullopt},
        {"s.example/r/abc", std::nullopt},
        {"", std::nullopt},
        {"https://s example/", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(streamTestSite(c.url), c.site) << c.url;
}

TEST(CommandLine, TheStreamReadersLineListsEachSectionWithItsItems)
{
    // Each section is listed as its key, a colon and its item count.
    EXPECT_EQ(streamLine(0, 0, {}, false, false), "turns 0 cards 0 summary [] connected false finished false");
    const std::vector<SummarySection> sections{{"summary", "Summary", {"a", "b"}, false},
                                               {"next_steps", "Next steps", {}, true}};
    EXPECT_EQ(streamLine(12, 3, sections, true, true),
              R"(turns 12 cards 3 summary ["summary:2", "next_steps:0"] connected true finished true)");
}
