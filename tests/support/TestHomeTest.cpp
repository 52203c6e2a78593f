// The home folder of a test program or of the fake site program, which each removes whole when it
// ends: when TMPDIR cannot take it, the program says so and removes nothing.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace norvex::test;

namespace {

// Runs `program` with `arguments` in a mount namespace of its own, over a /tmp of its own that holds
// a read-only folder for TMPDIR and a file beside that folder. The program's folder is entered before
// the mount, so a program under /tmp still runs from it. Prints what the program printed, then
// "status N" and "beside: kept" while the file is still there.
CommandResult runWithReadOnlyTmpdir(const std::filesystem::path& program, const std::string& arguments)
{
    const std::string script =
        "cd \"$0\" && mount -t tmpfs tmpfs /tmp && mkdir /tmp/readonly &&"
        " mount -t tmpfs -o ro tmpfs /tmp/readonly && echo kept >/tmp/beside || exit 99;"
        " program=\"./$1\"; shift;"
        " TMPDIR=/tmp/readonly timeout 60 \"$program\" \"$@\" 2>&1; echo \"status $?\";"
        " echo \"beside: $(cat /tmp/beside)\"";
    return runCommand("unshare --user --map-root-user --mount --propagation private sh -c '" + script + "' '" +
                      program.parent_path().string() + "' '" + program.filename().string() + "' " + arguments +
                      " </dev/null");
}

bool privateMountsWork()
{
    if (runCommand("unshare --user --map-root-user --mount --propagation private true 2>/dev/null").status == 0)
        return true;
    return reportMissingService("a mount namespace of the test's own (unshare) is not available");
}

}  // namespace

TEST(TestHome, AProgramThatCannotMakeItsHomeSaysSoAndRemovesNothing)
{
    if (!privateMountsWork()) return;
    const struct {
        const char* name;
        std::filesystem::path program;
        std::string arguments;
    } cases[] = {
        {"a test program", std::filesystem::read_symlink("/proc/self/exe"), "--gtest_list_tests"},
        {"the fake site program", NORVEX_FAKE_SITE_PROGRAM, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult run = runWithReadOnlyTmpdir(c.program, c.arguments);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("cannot make a home folder in /tmp/readonly"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("status 0\n"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("beside: kept\n"), std::string::npos) << "the program emptied /tmp:\n" << run.output;
    }
}
