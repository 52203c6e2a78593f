#include "app/desktop/calls/CallWatch.h"

#include "app/core/App.h"
#include "app/core/Notices.h"
#include "app/desktop/calls/BotPrompts.h"
#include "app/desktop/calls/CallScanner.h"
#include "app/desktop/calls/Countdowns.h"
#include "util/Log.h"

#include <set>
#include <string>

namespace norvex {

namespace {

constexpr std::chrono::milliseconds kCallLastsBeforeStart{4000};
constexpr std::chrono::milliseconds kGoneBeforeFinish{2000};
// What the log says: the 2 s a call must stay gone and the 10 s countdown after it.
constexpr int kFinishAfterGoneSeconds = 12;
// The ticks come every 2 s on a coarse timer, a few ms early or late: a rule of whole ticks holds
// from half a tick before its time, so that jitter never makes it wait for one tick more.
constexpr std::chrono::milliseconds kTickSlack{1000};

bool lastedFor(SteadyTime since, SteadyTime now, std::chrono::milliseconds rule)
{
    return now - since >= rule - kTickSlack;
}

std::string joined(const std::set<std::string>& ids)
{
    std::string text;
    for (const std::string& id : ids) text += (text.empty() ? "" : ", ") + id;
    return text;
}

}  // namespace

CallWatch::CallWatch(App& app, CallScanSource& scanner, Countdowns& countdowns, BotPrompts& prompts)
    : app_(app), scanner_(scanner), countdowns_(countdowns), prompts_(prompts)
{
}

void CallWatch::watchCalls()
{
    // Stamped when asked: the 4 s and 2 s rules count in ticks, however late the answer comes.
    const SteadyTime askedAt = app_.dependencies().clock->monotonicNow();
    const bool asked = scanner_.scan([this, askedAt](const CallScanAnswer& answer) { take(answer, askedAt); });
    if (asked) {
        skipLogged_ = false;
    } else if (!skipLogged_) {
        skipLogged_ = true;
        log("call watch: the sound server has not answered the last scan; skipping");
    }
}

void CallWatch::take(const CallScanAnswer& answer, SteadyTime askedAt)
{
    // Not knowing who records is no ended call: while the sound server is away (a restart, a
    // crash) the recording waits for it with the call as it was last seen.
    if (!answer) {
        if (!unknownLogged_) {
            unknownLogged_ = true;
            log("call watch: the sound server cannot be asked; the call stays as last seen until it answers");
        }
        return;
    }
    unknownLogged_ = false;
    const CallScan& scan = *answer;
    lastCall_ = scan.call;
    RecordingFields& recording = app_.state().recording;
    if (recording.screens) recording.screens->setCall(scan.call);
    if (recording.video) recording.video->setCall(scan.call);
    logMicrophoneUsers(scan);
    if (recording.link) {
        watchAutomaticRecording(scan.call.has_value(), askedAt);
    } else if (!app_.state().start.starting) {
        watchWhileIdle(scan.call, askedAt);
    }
}

void CallWatch::logMicrophoneUsers(const CallScan& scan)
{
    std::set<std::string>& known = app_.state().calls.micUsers;
    const std::set<std::string> now(scan.using_.begin(), scan.using_.end());
    if (now == known) return;
    std::set<std::string> released;
    for (const std::string& id : known)
        if (!now.count(id)) released.insert(id);
    if (!released.empty()) log("microphone released by: " + joined(released));
    log("microphone in use by: " + (now.empty() ? std::string("nobody") : joined(now)) +
        (!scan.call && !now.empty() ? " (not a call app)" : ""));
    known = now;
}

void CallWatch::watchAutomaticRecording(bool callSeen, SteadyTime now)
{
    StartFields& start = app_.state().start;
    if (!start.autoStarted) return;
    if (callSeen) {
        start.callGoneSince.reset();
        if (start.finishCountdown) countdowns_.callCameBack();
        return;
    }
    if (!start.callGoneSince) {
        start.callGoneSince = now;
        log("the call app let go of the microphone: finishing in " + std::to_string(kFinishAfterGoneSeconds) +
            " s unless it comes back");
    }
    if (!start.finishCountdown && lastedFor(*start.callGoneSince, now, kGoneBeforeFinish)) countdowns_.beginFinish();
}

void CallWatch::watchWhileIdle(const std::optional<DetectedCall>& call, SteadyTime now)
{
    StartFields& start = app_.state().start;
    if (call) {
        if (!app_.recordsCallByItself(*call) || start.countdown) return;
        if (!start.callSince) {
            start.callSince = now;
            return;
        }
        if (lastedFor(*start.callSince, now, kCallLastsBeforeStart)) countdowns_.beginCountdown(*call);
        return;
    }
    if (start.countdown) {
        log("call ended before recording started");
        countdowns_.stopCountdown();
    }
    if (app_.state().calls.botAsk) prompts_.stepBack("the call ended");
    start.callSince.reset();
    start.skipped.reset();
}

}  // namespace norvex
