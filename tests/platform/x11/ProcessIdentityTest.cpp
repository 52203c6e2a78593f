/*
 * Tests bundleIdOfProcess against a fake process tree under the test home, with one folder per pid
 * holding an exe symlink and, optionally, a sandbox info file in its root folder. The cases fix
 * the order of precedence: first an [Application] name from the sandbox file, then a known
 * program's alias, then the executable's file name. A missing pid or pid 0 gives nullopt. The last
 * test reads the real process table for this process.
 */
#include "platform/x11/linux/ProcessIdentity.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace norvex;
namespace fs = std::filesystem;

namespace {

// A stand-in for /proc with one folder per process.
class ProcessIdentityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tree is wiped first so that create_symlink does not fail on links left by an earlier
        // run.
        fs::remove_all(root);
        fs::create_directories(root);
    }

    void process(int pid, const std::string& executable, const std::string& sandboxInfo = {})
    {
        const fs::path folder = root / std::to_string(pid);
        fs::create_directories(folder / "root");
        // create_symlink does not need the target to exist, so these paths only have to be
        // readable as link text.
        fs::create_symlink(executable, folder / "exe");
        if (!sandboxInfo.empty()) std::ofstream(folder / "root" / ".flatpak-info") << sandboxInfo;
    }

    const fs::path root = fs::path(test::testHome()) / "proc";
};

TEST_F(ProcessIdentityTest, SandboxIdThenKnownProgramThenExecutableName)
{
    process(10, "/app/bin/zoom", "[Application]\nname=us.zoom.Zoom\nruntime=runtime/x\n");
    process(11, "/opt/zoom/zoom");
    // The expected result shows that the trailing " (deleted)" is ignored when matching a known
    // program.
    process(12, "/usr/lib/firefox-esr/firefox-esr (deleted)");
    process(13, "/usr/bin/xterm");
    // The name key sits under [Instance] and [Application] is empty, so the sandbox file gives no
    // id and the executable's alias is used.
    process(14, "/usr/bin/zoom", "[Instance]\nname=not-the-app\n[Application]\n");

    const std::string proc = root.string();
    EXPECT_EQ(bundleIdOfProcess(10, proc), std::string("us.zoom.Zoom"));
    EXPECT_EQ(bundleIdOfProcess(11, proc), std::string("us.zoom.xos"));
    EXPECT_EQ(bundleIdOfProcess(12, proc), std::string("org.mozilla.firefox"));
    EXPECT_EQ(bundleIdOfProcess(13, proc), std::string("xterm"));
    EXPECT_EQ(bundleIdOfProcess(14, proc), std::string("us.zoom.xos")) << "a description without the app's name";
    EXPECT_EQ(bundleIdOfProcess(99, proc), std::nullopt);
    EXPECT_EQ(bundleIdOfProcess(0, proc), std::nullopt);
}

TEST_F(ProcessIdentityTest, ReadsThisProcess)
{
    // The one-argument call reads the real process table, and the expected id is this binary's own
    // executable file name.
    const auto id = bundleIdOfProcess(static_cast<int>(getpid()));
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, fs::read_symlink("/proc/self/exe").filename().string());
}

}  // namespace
