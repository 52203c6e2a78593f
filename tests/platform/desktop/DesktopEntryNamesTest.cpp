/*
 * Checks installedApplicationName against desktop entries written under the test home. The plain
 * Name in the Desktop Entry group is returned; the localized name and the action's name are not.
 * Hidden entries, entries without a name and missing files give nothing. So do ids that are empty,
 * dot-dot or climb out of the applications folder.
 */
#include "platform/desktop/linux/DesktopEntryNames.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace norvex;
using namespace norvex::test;

TEST(DesktopEntryNames, NamesInstalledApplicationsAndNothingElse)
{
    const std::string applications = testHome() + "/data/applications";
    writeTextFile(applications + "/com.example.Meet.desktop",
                  "[Desktop Entry]\nType=Application\nName[de]=Treffen\nName=Meet Pro\nExec=meet\n"
                  "[Desktop Action New]\nName=New window\n");
    writeTextFile(applications + "/com.example.Gone.desktop", "[Desktop Entry]\nName=Gone\nHidden=true\n");
    writeTextFile(applications + "/com.example.Nameless.desktop", "[Desktop Entry]\nExec=x\n");
    // Outside the applications folder: an id must not reach it.
    writeTextFile(testHome() + "/data/secret.desktop", "[Desktop Entry]\nName=Secret\n");

    const struct {
        std::string id;
        std::optional<std::string> expected;
    } cases[] = {
        {"com.example.Meet", "Meet Pro"},
        {"com.example.Gone", std::nullopt},
        {"com.example.Nameless", std::nullopt},
        {"com.example.Missing", std::nullopt},
        {"../secret", std::nullopt},
        {"..", std::nullopt},
        {"", std::nullopt},
        {"a/../../secret", std::nullopt},
    };
    // The streamed id identifies the failing row.
    for (const auto& c : cases) EXPECT_EQ(installedApplicationName(c.id), c.expected) << c.id;
}
