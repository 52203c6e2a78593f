/*
 * Checks statusLook, which turns a StatusState into the status item's symbol, tint, title,
 * tooltip, name and badge. It also checks the elapsed-time helpers and statusClick, which picks
 * what a click on the item does. The look cases start from idle or from a recording and change one
 * or two fields, so each row shows which field wins. The bot question wins over the cancel
 * countdown, the countdown over recording, starting over recording, and pause over silence for the
 * tint.
 */
#include "app/desktop/StatusLook.h"

#include <gtest/gtest.h>

#include <functional>

using namespace norvex;

namespace {

const char* kIdleTip = "Click to record the meeting — all sides. Right-click for more.";
const char* kIdleName = "norvex — click to start recording";
const char* kRecordingName = "norvex — recording";
const char* kPausedName = "norvex — paused";

// A linked recording with both sides running and 12:34 elapsed, the base that most rows change.
StatusState recording()
{
    StatusState state;
    state.linked = true;
    state.callAudioRuns = true;
    state.microphoneRuns = true;
    state.elapsed = "12:34";
    return state;
}

// Takes the state by value, applies one change and returns the copy, so the rows never share
// changes.
StatusState withStatus(StatusState state, const std::function<void(StatusState&)>& change)
{
    change(state);
    return state;
}

// badge is empty unless given; only rows with a number counting down, finishing or cancelling, set
// it.
StatusLook look(StatusSymbol symbol, StatusTint tint, std::string title, std::string tooltip, std::string name,
                std::optional<int> badge = std::nullopt)
{
    return {symbol, tint, std::move(title), std::move(tooltip), std::move(name), badge};
}

}  // namespace

TEST(StatusLook, FollowsTheRecordingState)
{
    using S = StatusSymbol;
    using T = StatusTint;
    const std::string recordingTip = "Recording the call and your microphone. Click to pause or stop.";
    const std::string pausedTip = "Paused — nothing is being recorded. Click to resume or stop.";
    const std::string silentTip =
        "Recording, but norvex is getting silence from your microphone. Open the window for details.";
    // The title starts with a space and is empty when idle. While paused it shows Paused in place
    // of the time, and during a countdown it shows the seconds left.
    const struct {
        const char* name;
        StatusState state;
        StatusLook expected;
    } cases[] = {
        {"idle", StatusState{}, look(S::mark, T::plain, "", kIdleTip, kIdleName)},
        {"idle with a note", withStatus({}, [](auto& s) { s.note = "The session ended: time limit."; }),
         look(S::exclamationCircle, T::plain, "", std::string("The session ended: time limit.\n") + kIdleTip,
              kIdleName)},
        {"starting", withStatus({}, [](auto& s) { s.starting = true; }),
         look(S::ellipsisCircle, T::plain, "", "Starting a session…", kIdleName)},
        {"starting while linked", withStatus(recording(), [](auto& s) { s.starting = true; }),
         look(S::ellipsisCircle, T::red, " 12:34", "Starting a session…", kRecordingName)},
        {"recording", recording(), look(S::recordCircleFill, T::red, " 12:34", recordingTip, kRecordingName)},
        {"recording with a note", withStatus(recording(), [](auto& s) { s.note = "A warning."; }),
         look(S::recordCircleFill, T::red, " 12:34", recordingTip + "\nA warning.", kRecordingName)},
        {"call side only", withStatus(recording(), [](auto& s) { s.microphoneRuns = false; }),
         look(S::recordCircleFill, T::red, " 12:34", "Recording the call only. Click to pause or stop.",
              kRecordingName)},
        {"microphone only", withStatus(recording(), [](auto& s) { s.callAudioRuns = false; }),
         look(S::recordCircleFill, T::red, " 12:34", "Recording your microphone only. Click to pause or stop.",
              kRecordingName)},
        {"warned", withStatus(recording(), [](auto& s) { s.warned = true; }),
         look(S::recordCircleFill, T::orange, " 12:34", recordingTip, kRecordingName)},
        {"paused", withStatus(recording(), [](auto& s) { s.paused = true; }),
         look(S::pauseCircleFill, T::gray, " Paused", pausedTip, kPausedName)},
        {"paused and silent", withStatus(recording(), [](auto& s) { s.paused = s.micTrouble = true; }),
         look(S::exclamationTriangleFill, T::gray, " Paused", pausedTip, kPausedName)},
        {"silent", withStatus(recording(), [](auto& s) { s.micTrouble = true; }),
         look(S::exclamationTriangleFill, T::orange, " 12:34", silentTip, kRecordingName)},
        {"the assistant through the meeting bot", withStatus(recording(), [](auto& s) { s.sameCall = true; }),
         look(S::recordCircleFill, T::red, " 12:34",
              "Recording the call and your microphone. Tavik is in this call through the meeting bot; right-click "
              "to stop recording on this computer.",
              kRecordingName)},
        {"finishing", withStatus(recording(), [](auto& s) { s.finishCountdown = 7; }),
         look(S::recordCircleFill, T::red, " Finishing 7", recordingTip, kRecordingName, 7)},
        {"cancel window",
         withStatus(recording(),
                    [](auto& s) {
                        // With an app named, the tooltip names it; the next row has none, and its
                        // tooltip keeps two spaces where the name would go.
                        s.countdown = 30;
                        s.countdownApp = "Zoom";
                    }),
         look(S::timer, T::plain, " 30", "Recording the Zoom call. Click within 30 s to cancel and delete it.",
              "norvex — recording; click to cancel and delete", 30)},
        {"cancel window before the link", withStatus({}, [](auto& s) { s.countdown = 3; }),
         look(S::timer, T::plain, " 3", "Recording the  call. Click within 3 s to cancel and delete it.",
              "norvex — recording; click to cancel and delete", 3)},
        {"meeting bot question over the cancel window",
         withStatus({},
                    [](auto& s) {
                        // botAsk 15 outranks countdown 20, so the title, the badge and the tooltip
                        // all show 15.
                        s.countdown = 20;
                        s.botAsk = 15;
                    }),
         look(S::timer, T::plain, " 15",
              "Your meeting bot is already recording a call. Click within 15 s to record this one here too.",
              "norvex — your meeting bot is recording; click to record here too", 15)},
    };
    // Each failure prints the row name.
    for (const auto& c : cases) EXPECT_EQ(statusLook(c.state), c.expected) << c.name;
}

TEST(StatusLook, ElapsedTimeSwitchesToHoursAtOneHour)
{
    const struct {
        long long seconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {59, "0:59"}, {3599, "59:59"}, {3600, "1:00:00"}, {36061, "10:01:01"}, {-4, "0:00"}};
    // Below one hour the minutes are not padded, as 59:59 shows. From 3600 on the hours lead and
    // both minutes and seconds are padded: 36061 is 10 hours and 61 s, so 10:01:01. Negative
    // seconds clamp to 0:00.
    for (const auto& c : cases) EXPECT_EQ(elapsedText(c.seconds), c.text) << c.seconds;

    const auto now = std::chrono::system_clock::now();
    EXPECT_EQ(elapsedSeconds(std::nullopt, now), 0) << "no start yet counts from now";
    // 61.9 s is cut to 61, not rounded to 62.
    EXPECT_EQ(elapsedSeconds(now - std::chrono::milliseconds(61900), now), 61) << "truncated";
}

TEST(StatusLook, AClickTakesThePendingDecisionFirst)
{
    using C = StatusClick;
    // Flags not named in a row's designated initializer are value-initialized, so they are false.
    const struct {
        ClickState state;
        bool menuGesture;
        StatusClick expected;
    } cases[] = {
        {{.countdown = true, .linked = true}, false, C::cancelCountdown},
        {{.countdown = true}, true, C::cancelCountdown},
        {{.botAsk = true}, true, C::continueHere},
        {{.retryingStart = true}, false, C::cancelStartRetry},
        {{}, true, C::showMenu},
        {{.linked = true}, false, C::showMenu},
        {{}, false, C::startRecording},
        {{.starting = true}, false, C::nothing},
        {{.starting = true}, true, C::showMenu},
    };
    // The countdown and the bot question take the click even with the menu gesture. Otherwise the
    // menu gesture, or any click while linked, opens the menu, and a plain click while starting
    // does nothing.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(statusClick(cases[i].state, cases[i].menuGesture), cases[i].expected) << "case " << i;
    }
}
