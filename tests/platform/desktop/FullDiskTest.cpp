// Files the program rewrites, on a disk that refuses the new bytes.
#include "platform/desktop/linux/JsonFileDefaults.h"
#include "platform/desktop/linux/XdgAutostartLoginItem.h"
#include "support/FileSizeLimit.h"
#include "support/LogFileText.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace norvex;
namespace fs = std::filesystem;

// Each case writes a file normally, then rewrites it in a child process whose file size limit is
// roomBytes. That limit is too small for the new content. The writer must report the failure, the
// earlier text must survive byte for byte, the log must hold the expected number of lines, and the
// folder must hold only that one file.
TEST(FullDisk, ARefusedWriteLeavesTheEarlierFileWholeAndSaysSoOnce)
{
    const fs::path folder = fs::path(test::testHome()) / "full-disk";
    const std::string defaultsPath = (folder / "config/defaults.json").string();
    const std::string entryPath = (folder / "autostart/norvex-audio.desktop").string();
    const struct {
        const char* name;
        off_t roomBytes;
        std::function<void()> writeEarlier;
        std::string path;
        // In a process on the full disk: whether the writer said that the write failed.
        std::function<bool()> writeAgain;
        size_t failureLogLines;
    } cases[] = {
        {"defaults", 1024, [&] { JsonFileDefaults(defaultsPath).set("keep", "me"); }, defaultsPath,
         [&] {
             JsonFileDefaults defaults(defaultsPath);
             defaults.set("notes", std::string(8192, 'x'));
             return !defaults.lastWriteSucceeded();
         },
         1},
        {"autostart entry", 32, [&] { test::writeTextFile(entryPath, "[Desktop Entry]\nHidden=true\n"); }, entryPath,
         [&] { return XdgAutostartLoginItem(entryPath, "/usr/bin/norvex-audio").enable().has_value(); }, 0},
    };
    for (const auto& c : cases) {
        c.writeEarlier();
        const std::string earlier = test::fileText(c.path);
        ASSERT_FALSE(earlier.empty()) << c.name;
        // The child logs into a log of its own, which the full disk leaves room for.
        const std::string state = (folder / "state" / c.name).string();
        const int told = test::runWithFileSizeLimit(c.roomBytes, [&] {
            // Set inside the child only, so each case's log lands in its own state folder, which
            // the log check below reads.
            setenv("XDG_STATE_HOME", state.c_str(), 1);
            return c.writeAgain() ? 1 : 0;
        });
        EXPECT_EQ(told, 1) << c.name;
        EXPECT_EQ(test::fileText(c.path), earlier) << c.name;
        const std::string logged = test::fileText(state + "/norvex-audio.log");
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), c.failureLogLines) << c.name << ": " << logged;
        std::error_code ignored;
        // Exactly one entry in the file's folder means no temporary file was left beside it.
        EXPECT_EQ(
            std::distance(fs::directory_iterator(fs::path(c.path).parent_path(), ignored), fs::directory_iterator()), 1)
            << c.name << ": no temporary file stays behind";
    }
}
