/*
 * Tests the self-check runner, which takes picker cases and named component checks and writes its
 * result to a stream. It also runs the program's --selfcheck mode, which must print the same
 * single ok line and exit normally.
 */
#include "capture/SelfCheckRunner.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace norvex;

namespace {

TEST(SelfCheck, EveryBuiltInCaseHolds)
{
    std::ostringstream out;
    EXPECT_TRUE(runSelfCheck(pickerCases(), componentChecks(), out));
    EXPECT_EQ(out.str(), "ok\n");
}

struct Chain {
    std::vector<std::string> ran;
    std::vector<NamedCheck> checks(const std::string& failing)
    {
        std::vector<NamedCheck> list;
        for (const std::string name : {"first", "second", "third", "fourth"}) {
            // Each check records its name and fails only if it is the named one. The lambda
            // captures this, so the Chain must outlive the list.
            list.push_back({name, [this, name, failing] {
                                ran.push_back(name);
                                return name != failing;
                            }});
        }
        return list;
    }
};

TEST(SelfCheck, AFailingCheckStopsTheChain)
{
    Chain chain;
    std::ostringstream out;
    EXPECT_FALSE(runSelfCheck(pickerCases(), chain.checks("second"), out));
    // The chain stops at the failing second check; the third and fourth never run.
    EXPECT_EQ(chain.ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(out.str(), "FAIL\n");
}

TEST(SelfCheck, AFailedPickerCasePrintsItsLabelAndEveryCheckStillRuns)
{
    std::vector<PickerCase> cases = pickerCases();
    // Expect the settled first screen not to be kept: one failure, printed with its own label.
    cases[1].kept = false;
    Chain chain;
    std::ostringstream out;
    EXPECT_FALSE(runSelfCheck(cases, chain.checks(""), out));
    EXPECT_EQ(chain.ran.size(), 4u);
    // A failed case prints its label and then the final FAIL. Unlike a failing check, it does not
    // stop the chain.
    EXPECT_EQ(out.str(), "FAIL: the first settled capture is kept\nFAIL\n");
}

TEST(SelfCheck, TheProgramPrintsOnlyOk)
{
    const std::string command = std::string(NORVEX_PROGRAM) + " --selfcheck";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(output, "ok\n");
    // Besides the text, the program must exit normally with status 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
