/*
 * Keeps the meeting bot's two questions in the app's call fields and drives them. askBot opens a
 * 15 s Continue window that steps once a second until continueHere or stepBack closes it.
 * askBotJoined asks once per bot whether to stop an automatic recording, and stopForBot or
 * keepForBot answers that. Each answer clears its field and its notification, so a repeated answer
 * does nothing.
 */
#include "app/desktop/calls/BotPrompts.h"

#include "app/core/App.h"
#include "app/core/Notices.h"
#include "app/desktop/calls/NotificationRouter.h"
#include "util/Log.h"

namespace norvex {

namespace {

constexpr int kBotAskSeconds = 15;

}  // namespace

BotPrompts::BotPrompts(App& app, NotificationRouter& notices, Countdowns& countdowns, CurrentCall currentCall)
    : app_(app), notices_(notices), countdowns_(countdowns), currentCall_(std::move(currentCall))
{
}

BotPrompts::~BotPrompts()
{
    // A pending step would otherwise call back into this object after it is gone.
    step_.cancel();
}

void BotPrompts::askBot(const std::string& label)
{
    CallFields& calls = app_.state().calls;
    if (app_.state().start.countdown) countdowns_.stopCountdown();
    // The call is fixed when the question is asked, so stepBack marks this same call as skipped
    // even if the watch has moved on since.
    calls.botAskCall = currentCall_();
    calls.botAskLabel = label;
    calls.botAsk = kBotAskSeconds;
    log("your meeting bot is already recording a call: not recording this one unless Continue within " +
        std::to_string(kBotAskSeconds) + " s");
    notices_.notice(botAlreadyNotice());
    app_.render();
    tickBotAsk();
}

void BotPrompts::tickBotAsk()
{
    // Each second botAsk drops by one. From 15 it reaches 1 after 14 steps, and the 15th step
    // calls stepBack, about 15 s after the ask.
    stepInOneSecond(app_, step_, [this] {
        countDown(
            app_, app_.state().calls.botAsk, [this] { stepBack("no Continue"); }, [this] { tickBotAsk(); });
    });
}

void BotPrompts::continueHere()
{
    CallFields& calls = app_.state().calls;
    // Without an open question, a late or repeated Continue does nothing.
    if (!calls.botAsk) return;
    calls.botAsk.reset();
    calls.botAskCall.reset();
    step_.cancel();
    notices_.removeNotification(notice::botAlready);
    log("Continue: recording this call here too");
    // The pre-roll goes on into the new session, which still counts as automatic.
    if (!app_.state().recording.link && !app_.state().start.starting) app_.start(calls.botAskLabel, false);
}

void BotPrompts::stepBack(const std::string& reason)
{
    CallFields& calls = app_.state().calls;
    StartFields& start = app_.state().start;
    if (!calls.botAsk) return;
    // Falls back to the watch's last call when none was stored with the question.
    const std::optional<DetectedCall> call = calls.botAskCall ? calls.botAskCall : currentCall_();
    // This call is not started by itself again while it lasts.
    start.skipped = call ? std::optional<std::string>(call->bundle) : std::nullopt;
    calls.botAsk.reset();
    calls.botAskCall.reset();
    step_.cancel();
    start.autoStarted = false;
    notices_.removeNotification(notice::botAlready);
    app_.endPreRoll("the meeting bot is recording (" + reason + ")");
    log("not recording this call: your meeting bot is (" + reason + ")");
    app_.state().recording.note = "Your meeting bot recorded this call; click to record it here too.";
    app_.render();
}

void BotPrompts::askBotJoined(const std::string& bot)
{
    CallFields& calls = app_.state().calls;
    if (!app_.state().recording.link || !app_.state().start.autoStarted) return;
    // insert fails for an id already in botsAsked, so a bot is asked about only once while its id
    // stays there.
    if (!calls.botsAsked.insert(bot).second) return;
    calls.botJoined = bot;
    log("your meeting bot joined while this app records: asking whether to stop here");
    notices_.notice(botJoinedNotice());
}

void BotPrompts::stopForBot()
{
    CallFields& calls = app_.state().calls;
    if (!calls.botJoined) return;
    calls.botJoined.reset();
    notices_.removeNotification(notice::botJoined);
    log("meeting bot joined: stopped recording here (the session finishes and saves)");
    // The session may already be gone when the answer comes; then only the question is cleared.
    if (app_.state().recording.link) app_.stop();
}

void BotPrompts::keepForBot()
{
    CallFields& calls = app_.state().calls;
    if (!calls.botJoined) return;
    calls.botJoined.reset();
    notices_.removeNotification(notice::botJoined);
    log("meeting bot joined: keeping this recording too");
}

}  // namespace norvex
