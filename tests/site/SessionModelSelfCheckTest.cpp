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
    // Only that case fails; the cases after it still ran on the same models.
    EXPECT_EQ(out.str(), "session model: an old patch is ignored\n");
}
