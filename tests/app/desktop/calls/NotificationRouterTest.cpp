/*
 * Tests NotificationRouter on a fake notification center. Notices are posted under their fixed
 * identifiers, and other notifications go out with an empty one. Chosen actions become
 * NoticeAnswer values through the callback given to setAnswers, and a permission ask logs its
 * answer once registration has run.
 */
#include "app/desktop/calls/NotificationRouter.h"
#include "support/FakeNotificationCenter.h"
#include "support/LogFileText.h"

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;

TEST(NotificationRouter, PostsNoticesUnderTheirIdentifiersAndOthersOnTheirOwn)
{
    auto center = std::make_shared<FakeNotificationCenter>();
    NotificationRouter router(center);
    router.notice(callEndNotice());
    router.notify(startFailedNotification("Could not start recording: boom"));
    // Removal is recorded apart from posts, so posted still holds two entries.
    router.removeNotification(notice::callEnd);
    ASSERT_EQ(center->posted.size(), 2u);
    EXPECT_EQ(center->posted[0].first, notice::callEnd);
    EXPECT_FALSE(center->posted[0].second.expires) << "a decision stays until the app removes it";
    // A notification that is not a notice goes out with an empty identifier, so it is not one the
    // router can later remove by name.
    EXPECT_EQ(center->posted[1].first, "");
    EXPECT_EQ(center->removed, std::vector<std::string>{notice::callEnd});
}

TEST(NotificationRouter, ActionsBecomeAnswersAndTheRestIsIgnored)
{
    auto center = std::make_shared<FakeNotificationCenter>();
    NotificationRouter router(center);
    std::vector<NoticeAnswer> answers;
    router.setAnswers([&](NoticeAnswer answer) { answers.push_back(answer); });
    router.notice(callStartNotice("Zoom", 30));
    router.notice(botAlreadyNotice());
    router.notice(botJoinedNotice());
    // Of these choices only the click on callStart, the click on botAlready and keepHere on
    // botJoined give answers, in the order chosen; dismissed and cancel give none.
    center->choose(notice::callStart, NotificationCenter::kClickAction);
    center->choose(notice::callStart, "dismissed");
    center->choose(notice::callStart, "cancel");
    center->choose(notice::botAlready, NotificationCenter::kClickAction);
    center->choose(notice::botJoined, "keepHere");
    EXPECT_EQ(answers, (std::vector<NoticeAnswer>{NoticeAnswer::cancelCountdown, NoticeAnswer::continueHere,
                                                  NoticeAnswer::keepForBot}));
}

TEST(NotificationRouter, TheLaunchLogsWhetherAServerAnswers)
{
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available);
        auto center = std::make_shared<FakeNotificationCenter>();
        center->available = available;
        NotificationRouter router(center);
        LogTail tail;
        // An ask with logAnswer false, made before registration, adds no line.
        router.askNotificationPermission(false);
        EXPECT_EQ(tail.added(), "");
        router.registerNotifications();
        router.askNotificationPermission(true);
        const std::string line = tail.added();
        // The first word of the line is dropped; the rest depends only on whether the center is
        // available.
        EXPECT_EQ(line.substr(line.find(' ') + 1),
                  std::string("notifications: ") + (available ? "allowed" : "not allowed") + "\n");
    }
}
