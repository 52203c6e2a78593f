/*
 * Tests that versionText joins the short version and build as "version (build)", with "?" for a
 * missing or empty part and only the version when both are equal. It also checks that aboutInfo
 * keeps the name and version and that its credits end with the site host and the log path.
 */
#include "app/core/AboutText.h"

#include <gtest/gtest.h>

using namespace norvex;

TEST(AboutText, VersionAndCredits)
{
    const struct {
        std::optional<std::string> shortVersion, build;
        std::string shown;
    } versions[] = {
        {"1.4", "212", "1.4 (212)"}, {"1.4", std::nullopt, "1.4 (?)"},      {std::nullopt, "", "? (?)"},
        {"0.1.0", "0.1.0", "0.1.0"}, {std::nullopt, std::nullopt, "? (?)"},
    };
    for (const auto& v : versions) EXPECT_EQ(versionText(v.shortVersion, v.build), v.shown) << v.shown;
    const AboutInfo about =
        aboutInfo("0.1.0 (?)", "https://app.norvex.example", "/home/ada/.local/state/norvex-audio.log");
    EXPECT_EQ(about.name, "norvex");
    EXPECT_EQ(about.version, "0.1.0 (?)");
    const std::string tail = "\n\nSite: app.norvex.example\nLog: /home/ada/.local/state/norvex-audio.log";
    EXPECT_EQ(about.credits.substr(about.credits.size() - tail.size()), tail);
}
