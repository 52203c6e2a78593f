/*
 * Tests XdgAutostartLoginItem, which writes, reads and removes an autostart desktop entry for a
 * program path. execLine quotes the path by the entry format's rules and refuses paths it cannot
 * represent. enable writes the entry, creating its folder and returning a message on failure, and
 * disable removes it. enabled reads any existing file and judges it by Hidden in the [Desktop
 * Entry] group.
 */
#include "platform/desktop/linux/XdgAutostartLoginItem.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace norvex;

namespace {

// A missing file yields an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct LoginItemTest : ::testing::Test {
    // The folder is named after the current test, so tests never see each other's entries.
    std::string folder =
        test::testHome() + "/login-item/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string path = folder + "/autostart/norvex-audio.desktop";
    XdgAutostartLoginItem item{path, "/opt/norvex/bin/norvex-audio"};
};

}  // namespace

TEST(LoginItemExec, QuotesTheProgramByTheEntryFormatsRules)
{
    const struct {
        std::string path;
        std::optional<std::string> exec;
    } cases[] = {
        {"/usr/bin/norvex-audio", R"("/usr/bin/norvex-audio" --login-item)"},
        {"/home/a b/norvex-audio", R"("/home/a b/norvex-audio" --login-item)"},
        {"/x/$HOME/`id`/\"q\"", R"("/x/\\$HOME/\\`id\\`/\\"q\\"" --login-item)"},
        {"/x/back\\slash", R"("/x/back\\\\slash" --login-item)"},
        {"/x/100%/%f", R"("/x/100%%/%%f" --login-item)"},
        {"/x/new\nExec=evil", std::nullopt},
        {"/x/tab\there", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(XdgAutostartLoginItem::execLine(c.path), c.exec) << c.path;
}

TEST_F(LoginItemTest, EnablingWritesAnEntryThatDisablingRemoves)
{
    EXPECT_FALSE(item.enabled());
    // nullopt means success, even though the autostart folder did not exist yet.
    EXPECT_EQ(item.enable(), std::nullopt) << "the folder is made when missing";
    EXPECT_TRUE(item.enabled());
    const std::string entry = readFile(path);
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=norvex-audio\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=\"/opt/norvex/bin/norvex-audio\" --login-item\n"), std::string::npos) << entry;

    EXPECT_EQ(item.disable(), std::nullopt);
    EXPECT_FALSE(item.enabled());
    EXPECT_FALSE(std::filesystem::exists(path));
    // A second disable with no file still succeeds.
    EXPECT_EQ(item.disable(), std::nullopt) << "nothing to remove is no failure";
}

TEST_F(LoginItemTest, AnEntryIsOnUnlessItsOwnGroupHidesIt)
{
    const struct {
        const char* text;
        bool on;
    } cases[] = {
        {"[Desktop Entry]\nExec=x\n", true},
        {"[Desktop Entry]\nHidden=true\n", false},
        {"[Desktop Entry]\n Hidden = true \n", false},
        {"[Desktop Entry]\nHidden=false\n", true},
        {"[Desktop Entry]\nExec=x\n[Desktop Action quit]\nHidden=true\n", true},
    };
    for (const auto& c : cases) {
        test::writeTextFile(path, c.text);
        EXPECT_EQ(item.enabled(), c.on) << c.text;
    }
}

TEST_F(LoginItemTest, AFolderThatCannotBeMadeIsReported)
{
    // A file where the folder should be makes creating the folder fail.
    test::writeTextFile(folder + "/blocked", "a file where the folder should be");
    XdgAutostartLoginItem blocked(folder + "/blocked/norvex-audio.desktop", "/usr/bin/norvex-audio");
    const auto failure = blocked.enable();
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->empty());
    EXPECT_FALSE(blocked.enabled());

    // The newline in the program path makes execLine refuse it, so enable reports a failure and
    // leaves no entry behind.
    XdgAutostartLoginItem badPath(path, "/x/new\nline");
    EXPECT_TRUE(badPath.enable());
    EXPECT_FALSE(badPath.enabled());
}
