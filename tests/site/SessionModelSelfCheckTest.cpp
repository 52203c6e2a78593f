#include "site/SessionModelCheck.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace norvex;

TEST(SessionModelSelfCheck, PassesSilently)
{
    testing::internal::CaptureStdout();
    const bool passed = SessionModel::selfCheck();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(passed);
}

TEST(SessionModelSelfCheck, ABrokenRuleIsReportedAndTheRunGoesOn)
{
    // A model that mistakes a repeated patch for a missed one.
    const ApplyEvent takesOldPatches = [](SessionModel& model, std::string_view event, std::string_view data) {
        if (event == "patch" && data.find("\"patchSeq\":5,") != data.npos && model.patchSeq == 5)
            model.needsResync = true;
        model.apply(event, data);
    };
    std::ostringstream out;
    EXPECT_FALSE(runSessionModelCheck(out, takesOldPatches));
    EXPECT_NE(out.str().find("session model: an old patch is ignored\n"), std::string::npos) << out.str();
    // Later cases still ran and passed: the alias and display cases print nothing.
    EXPECT_EQ(out.str().find("aliasText"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("file address"), std::string::npos) << out.str();
}
