/*
 * Tests the prompts about a meeting bot: the 15-second Continue prompt after the site declines an
 * automatic start, and the question asked when a bot joins an automatic recording. The
 * BotQuestions fixture builds on CallsFixture's fake site, fake notification center and virtual
 * time. It answers the first start with a 409 that names a bot, then starts the Zoom call
 * automatically. Each test then advances time, chooses a notice action or ends the call. It reads
 * the call state, the notices shown, the start requests sent and the log lines added.
 */
#include "CallsFixture.h"

#include "util/Json.h"

using namespace norvex;
using namespace norvex::test;
using namespace std::chrono_literals;

namespace {

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class BotQuestions : public CallsFixture {
protected:
    // An automatic start of the Zoom call that the site declines: the bot records it.
    void declinedByTheBot()
    {
        replyToStart(0, HttpResponse{409, R"({"bot":"bot-1"})"});
        startAutomatically(kZoom, false);
        // The prompt counts down from 15, one step per second of virtual time.
        ASSERT_EQ(state().calls.botAsk, 15);
    }
};

}  // namespace

TEST_F(BotQuestions, ADeclinedStartAsksFor15SecondsThenStepsBack)
{
    declinedByTheBot();
    EXPECT_FALSE(state().start.countdown) << "the cancel window closed";
    EXPECT_FALSE(showing(notice::callStart));
    ASSERT_TRUE(showing(notice::botAlready));
    EXPECT_EQ(center->showing[notice::botAlready], botAlreadyNotice().content);
    EXPECT_EQ(state().calls.botAskLabel, "Zoom call");
    // The held audio is what a later Continue sends with the recording, so the pre-roll must keep
    // running while the prompt is open.
    EXPECT_TRUE(state().start.prerolling) << "the pre-roll goes on while the prompt is open";
    EXPECT_TRUE(state().start.autoStarted);

    // Worked count: 14 s in, botAsk is 1. The next second ends the prompt, stops the pre-roll,
    // drops the automatic flag and marks the Zoom bundle as skipped.
    advance(14000ms);
    EXPECT_EQ(state().calls.botAsk, 1);
    advance(1000ms);
    EXPECT_FALSE(state().calls.botAsk);
    EXPECT_FALSE(showing(notice::botAlready));
    EXPECT_FALSE(state().start.prerolling);
    EXPECT_FALSE(state().start.autoStarted);
    EXPECT_EQ(state().start.skipped, kZoom.bundle);
    EXPECT_EQ(state().recording.note, "Your meeting bot recorded this call; click to record it here too.");
    const std::string lines = log.added();
    EXPECT_TRUE(has(lines,
                    "your meeting bot is already recording a call: not recording this one unless Continue "
                    "within 15 s\n"));
    EXPECT_TRUE(has(lines, "(the meeting bot is recording (no Continue))\n")) << lines;
    EXPECT_TRUE(has(lines, "not recording this call: your meeting bot is (no Continue)\n"));

    // A further 20 s brings no second start. Choosing continue on the closed notice returns false,
    // so a late press does nothing.
    advance(20000ms);
    EXPECT_EQ(starts().size(), 1u) << "this call is not started again";
    EXPECT_FALSE(center->choose(notice::botAlready, "continue"));
}

TEST_F(BotQuestions, ContinueFromTheButtonOrTheNotificationStartsWithTheHeldAudio)
{
    // The notice's continue button and a plain click on the notification must both act as
    // Continue.
    for (const char* action : {"continue", NotificationCenter::kClickAction}) {
        SCOPED_TRACE(action);
        LogTail tail;
        http->clearRequests();
        declinedByTheBot();
        // Continue comes 5 s into the prompt, and the second start is answered as created.
        advance(5000ms);
        replyToStart(0, created());
        ASSERT_TRUE(center->choose(notice::botAlready, action));
        time->runUntilIdle();
        EXPECT_FALSE(state().calls.botAsk);
        EXPECT_FALSE(showing(notice::botAlready));
        ASSERT_EQ(starts().size(), 2u);
        // The second start goes out with auto false, yet the state still counts it as automatic.
        const Json::Value body = Json::parse(starts()[1].body.value_or("")).value_or(Json::Value());
        EXPECT_EQ(Json::boolean(Json::at(body, "auto")), false);
        EXPECT_EQ(Json::str(Json::at(body, "title")).rfind("Zoom call", 0), 0u);
        ASSERT_TRUE(state().recording.link);
        EXPECT_TRUE(state().start.autoStarted) << "still an automatic recording";
        EXPECT_TRUE(has(tail.added(), "Continue: recording this call here too\n"));
        EXPECT_TRUE(has(tail.added(), "s heard before it are held for it")) << tail.added();

        // Ready for the next round: the recording ends and the call with it.
        app->stop();
        callEnds();
        // The 4 s and the final idle run let the ended call settle before the next round declines
        // again.
        advance(4000ms);
        time->runUntilIdle();
    }
}

TEST_F(BotQuestions, TheCallEndingClosesThePrompt)
{
    declinedByTheBot();
    // Ending the call within the prompt closes it without waiting out the countdown, and the log
    // gives the call's end as the reason.
    callEnds();
    advance(2000ms);
    EXPECT_FALSE(state().calls.botAsk);
    EXPECT_FALSE(state().start.prerolling);
    EXPECT_TRUE(has(log.added(), "not recording this call: your meeting bot is (the call ended)\n"));
}

TEST_F(BotQuestions, AJoiningBotIsAskedAboutOncePerBotAndOnlyInAutomaticRecordings)
{
    startAutomatically(kZoom);
    ASSERT_TRUE(state().recording.link);
    // Counts every botJoined post made so far, including ones already answered.
    const auto joinedPosts = [&] {
        return std::count_if(center->posted.begin(), center->posted.end(),
                             [](const auto& post) { return post.first == notice::botJoined; });
    };
    calls->askBotJoined("bot-1");
    EXPECT_EQ(joinedPosts(), 1);
    EXPECT_EQ(center->showing[notice::botJoined], botJoinedNotice().content);
    ASSERT_TRUE(center->choose(notice::botJoined, "keepHere"));
    EXPECT_FALSE(showing(notice::botJoined));
    EXPECT_TRUE(state().recording.link);
    // A bot already asked about is not asked about again, even while the same recording goes on.
    calls->askBotJoined("bot-1");
    EXPECT_EQ(joinedPosts(), 1) << "the same bot is asked about once";
    calls->askBotJoined("bot-2");
    EXPECT_EQ(joinedPosts(), 2);
    // stopHere ends the link at once; the log says the session finishes and saves.
    ASSERT_TRUE(center->choose(notice::botJoined, "stopHere"));
    EXPECT_FALSE(state().recording.link);
    const std::string lines = log.added();
    EXPECT_TRUE(has(lines, "meeting bot joined: keeping this recording too\n"));
    EXPECT_TRUE(has(lines, "meeting bot joined: stopped recording here (the session finishes and saves)\n"));

    // A later recording: the same bot is not asked about again; a manual recording never.
    startManually();
    // A new bot in a manual recording posts nothing.
    calls->askBotJoined("bot-3");
    EXPECT_EQ(joinedPosts(), 2);
}
