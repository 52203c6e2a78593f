/*
 * Tests how notification actions map to the app's answers and what each notice shows. noticeAnswer
 * turns a notice identifier and an action key into an optional NoticeAnswer. The builder functions
 * produce the notices, and their actions must each map to an answer.
 */
#include "app/core/Notices.h"

#include <gtest/gtest.h>

using namespace norvex;

// Only botAlready treats a click ("default") as an answer. For other notices a click, a dismissal
// or an empty action gives no answer.
TEST(Notices, ActionsMapToTheAppsDecisionsAndOnlyBotAlreadyTakesAClick)
{
    const struct {
        const char* identifier;
        const char* action;
        std::optional<NoticeAnswer> expected;
    } cases[] = {
        {notice::callStart, "cancel", NoticeAnswer::cancelCountdown},
        {notice::callEnd, "keep", NoticeAnswer::keepRecording},
        {notice::botAlready, "continue", NoticeAnswer::continueHere},
        {notice::botJoined, "stopHere", NoticeAnswer::stopForBot},
        {notice::botJoined, "keepHere", NoticeAnswer::keepForBot},
        {notice::botAlready, "default", NoticeAnswer::continueHere},
        {notice::callStart, "default", std::nullopt},
        {notice::botJoined, "default", std::nullopt},
        {notice::micSilent, "default", std::nullopt},
        {notice::callStart, "dismissed", std::nullopt},
        {notice::callStart, "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(noticeAnswer(c.identifier, c.action), c.expected) << c.identifier << " " << c.action;
}

TEST(Notices, DecisionsStayAndOfferTheirChoices)
{
    const Notice start = callStartNotice("Zoom", 45);
    EXPECT_EQ(start.identifier, "callStart");
    EXPECT_EQ(start.content.title, "Recording the Zoom call");
    EXPECT_EQ(start.content.body, "Cancel within 45 seconds and the session is deleted: nothing is kept.");
    EXPECT_EQ(start.content.actions, (std::vector<NotificationAction>{{"cancel", "Cancel and delete"}}));

    // Every decision notice stays until answered and offers only action keys that noticeAnswer
    // maps. Only botAlready can be clicked.
    for (const Notice& decision :
         {start, callEndNotice(), botAlreadyNotice(), botJoinedNotice(), micSilentNotice(false)}) {
        EXPECT_FALSE(decision.content.expires) << decision.identifier;
        for (const NotificationAction& action : decision.content.actions) {
            EXPECT_TRUE(noticeAnswer(decision.identifier, action.key).has_value()) << action.key;
        }
        EXPECT_EQ(decision.content.clickable, decision.identifier == notice::botAlready) << decision.identifier;
    }
    // The flag chooses between the re-signed body and the plain silence body.
    EXPECT_EQ(micSilentNotice(true).content.body, "norvex was re-signed. Open the norvex window and press Fix.");
    EXPECT_EQ(micSilentNotice(false).content.body, "It sends silence. Open the norvex window for details.");

    // Plain informational notifications expire and have no actions. The passed text is followed by
    // the app's own instruction.
    const Notification limit = limitReachedNotification("The session reached its time limit.");
    EXPECT_TRUE(limit.expires);
    EXPECT_TRUE(limit.actions.empty());
    EXPECT_EQ(limit.body, "The session reached its time limit. Click the norvex icon to start a new session.");
    EXPECT_EQ(sessionKeptNotification("HTTP 500").body,
              "It could not be deleted (HTTP 500). It was stopped; delete it from its page.");
}
