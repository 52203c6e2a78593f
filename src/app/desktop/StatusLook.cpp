/*
 * Turns the app's status state into the status item's look and decides what a click on the item
 * does. statusLook builds the look in layers: chooseSymbol sets the symbol and accessible name,
 * then tintOf and titleOf add colour and title. An open bot question or cancel countdown then
 * overrides most of that through showDeadline. statusClick ranks pending decisions above the menu
 * and a start, and elapsedText with elapsedSeconds produce the elapsed string that StatusState
 * carries.
 */
#include "app/desktop/StatusLook.h"

#include <cstdio>

namespace norvex {

namespace {

const char* kIdleName = "norvex — click to start recording";
const char* kRecordingName = "norvex — recording";
const char* kPausedName = "norvex — paused";

std::string sidesText(const StatusState& state)
{
    if (state.callAudioRuns && state.microphoneRuns) return "the call and your microphone";
    if (state.callAudioRuns) return "the call only";
    return "your microphone only";
}

void chooseSymbol(const StatusState& state, StatusLook& look)
{
    const char* linkedName = state.paused ? kPausedName : kRecordingName;
    // The branches are tried in order, so starting wins over mic trouble and mic trouble wins over
    // paused. A note shows its own symbol only while nothing is linked.
    if (state.starting) {
        look.symbol = StatusSymbol::ellipsisCircle;
        look.accessibleName = state.linked ? linkedName : kIdleName;
    } else if (state.linked && state.micTrouble) {
        look.symbol = StatusSymbol::exclamationTriangleFill;
        look.accessibleName = linkedName;
    } else if (state.linked && state.paused) {
        look.symbol = StatusSymbol::pauseCircleFill;
        look.accessibleName = kPausedName;
    } else if (state.linked) {
        look.symbol = StatusSymbol::recordCircleFill;
        look.accessibleName = kRecordingName;
    } else if (state.note) {
        look.symbol = StatusSymbol::exclamationCircle;
        look.accessibleName = kIdleName;
    } else {
        look.symbol = StatusSymbol::mark;
        look.accessibleName = kIdleName;
    }
}

StatusTint tintOf(const StatusState& state)
{
    if (!state.linked) return StatusTint::plain;
    if (state.paused) return StatusTint::gray;
    // Paused is checked first, so a paused recording stays gray even with mic trouble or a
    // warning.
    if (state.micTrouble || state.warned) return StatusTint::orange;
    return StatusTint::red;
}

std::string titleOf(const StatusState& state)
{
    if (!state.linked) return "";
    if (state.paused) return " Paused";
    // Example: finishCountdown 5 gives " Finishing 5"; without a countdown the title is the
    // elapsed text, as in " 12:04".
    if (state.finishCountdown) return " Finishing " + std::to_string(*state.finishCountdown);
    return " " + state.elapsed;
}

std::string stateTooltip(const StatusState& state)
{
    if (state.starting) return "Starting a session…";
    if (state.linked && state.paused) return "Paused — nothing is being recorded. Click to resume or stop.";
    if (state.linked && state.micTrouble) {
        return "Recording, but norvex is getting silence from your microphone. Open the window for details.";
    }
    if (state.linked && state.sameCall) {
        return "Recording " + sidesText(state) +
               ". Tavik is in this call through the meeting bot; right-click to stop recording on this computer.";
    }
    if (state.linked) {
        return "Recording " + sidesText(state) + ". Click to pause or stop." + (state.note ? "\n" + *state.note : "");
    }
    return (state.note ? *state.note + "\n" : "") + "Click to record the meeting — all sides. Right-click for more.";
}

// A decision with a deadline takes the item over: the timer, and the seconds left as title and badge.
void showDeadline(StatusLook& look, int seconds, std::string accessibleName, std::string tooltip)
{
    look.symbol = StatusSymbol::timer;
    look.tint = StatusTint::plain;
    look.accessibleName = std::move(accessibleName);
    look.title = " " + std::to_string(seconds);
    look.badge = seconds;
    look.tooltip = std::move(tooltip);
}

}  // namespace

StatusLook statusLook(const StatusState& state)
{
    StatusLook look;
    chooseSymbol(state, look);
    look.tint = tintOf(state);
    look.title = titleOf(state);
    // The badge shows the finish countdown only while an unpaused recording is attached;
    // showDeadline may still replace it below.
    if (state.finishCountdown && state.linked && !state.paused) look.badge = state.finishCountdown;

    // The bot question is checked before the cancel countdown, so when both are open the item
    // shows the bot question's seconds.
    if (state.botAsk) {
        const std::string seconds = std::to_string(*state.botAsk);
        showDeadline(look, *state.botAsk, "norvex — your meeting bot is recording; click to record here too",
                     "Your meeting bot is already recording a call. Click within " + seconds +
                         " s to record this one here too.");
    } else if (state.countdown) {
        const std::string seconds = std::to_string(*state.countdown);
        showDeadline(look, *state.countdown, "norvex — recording; click to cancel and delete",
                     "Recording the " + state.countdownApp.value_or("") + " call. Click within " + seconds +
                         " s to cancel and delete it.");
    } else {
        look.tooltip = stateTooltip(state);
    }
    return look;
}

std::string elapsedText(long long seconds)
{
    // Negative input, for instance from a start time after now, is clamped and shows as 0:00.
    if (seconds < 0) seconds = 0;
    char text[32];
    if (seconds < 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
    return text;
}

long long elapsedSeconds(std::optional<std::chrono::system_clock::time_point> started,
                         std::chrono::system_clock::time_point now)
{
    // An unset start time is replaced by now, so the difference and the result are 0.
    return std::chrono::duration_cast<std::chrono::seconds>(now - started.value_or(now)).count();
}

StatusClick statusClick(const ClickState& state, bool menuGesture)
{
    // The checks run in priority order: an open cancel window takes the click even on a menu
    // gesture or while a recording is linked.
    if (state.countdown) return StatusClick::cancelCountdown;
    if (state.botAsk) return StatusClick::continueHere;
    if (state.retryingStart) return StatusClick::cancelStartRetry;
    if (menuGesture || state.linked) return StatusClick::showMenu;
    // A plain click while a start is already under way does nothing, so repeated clicks do not
    // send a second start.
    if (!state.starting) return StatusClick::startRecording;
    return StatusClick::nothing;
}

}  // namespace norvex
