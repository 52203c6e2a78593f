/*
 * Pure rules the recorder applies to its capture and session state: texts for refused capture
 * sides and ended sessions, when a scheduled restart may run, when the watchdog wants one, whether
 * a deletion answer counts as done, and what the window shows. Each function reads only its
 * arguments and returns a value, so they share no state and need no call order. restartWait and
 * watchdogWantsRestart open with the same guard: nothing happens unless a recording is linked and
 * not paused.
 */
#include "app/core/RecordingRules.h"

#include "app/core/AboutText.h"
#include "app/core/SiteAddresses.h"
#include "site/ApiError.h"

#include <QString>

namespace norvex {

namespace {

constexpr auto kRestartSpacing = std::chrono::seconds(5);
constexpr double kLongestSilenceSeconds = 4.0;

}  // namespace

std::string refusedSides(const std::vector<std::string>& refused)
{
    std::string text;
    // The separator goes only between entries, so {"A", "B"} gives "A or B".
    for (const std::string& side : refused) text += (text.empty() ? "" : " or ") + side;
    return text;
}

std::optional<std::string> captureNote(const std::vector<std::string>& refused)
{
    if (refused.empty()) return std::nullopt;
    return "Recording without " + refusedSides(refused);
}

std::optional<std::chrono::milliseconds> restartWait(bool linked, bool paused,
                                                     std::chrono::steady_clock::time_point lastRestart,
                                                     std::chrono::steady_clock::time_point now)
{
    if (!linked || paused) return std::nullopt;
    // Compared before adding: a never-restarted capture holds the clock's minimum.
    if (lastRestart <= now - kRestartSpacing) return std::chrono::milliseconds(0);
    // Example: the last restart was 2 s ago, so lastRestart + 5 s − now leaves 3 s. ceil rounds a
    // fractional remainder up, so the wait never ends before the spacing has passed.
    return std::chrono::ceil<std::chrono::milliseconds>(lastRestart + kRestartSpacing - now);
}

bool watchdogWantsRestart(const WatchdogView& view)
{
    if (!view.linked || view.paused || view.restartPending) return false;
    // Either side alone suffices. A side that is not running is ignored whatever its silence, and
    // exactly 4.0 s does not yet count.
    return (view.tapRuns && view.callSilenceSeconds > kLongestSilenceSeconds) ||
           (view.micRuns && view.micSilenceSeconds > kLongestSilenceSeconds);
}

std::optional<std::string> endNote(const std::string& reason)
{
    // rfind at position 0 tests for a prefix, so any reason that starts with this text gives no
    // note.
    if (reason.rfind("Stopped from the page", 0) == 0) return std::nullopt;
    return "Last session ended: " + reason;
}

bool countsAsDeleted(const ApiResult& result)
{
    if (result.ok()) return true;
    const ApiError* error = result.apiError();
    // Matches "not found" anywhere in the site's message, ignoring case. A failure with no
    // ApiError is never counted as deleted.
    return error && QString::fromStdString(error->message).toLower().contains("not found");
}

Prefs prefsOf(const PrefsView& view)
{
    Prefs prefs;
    prefs.login = view.loginItem;
    prefs.autoRecord = view.autoRecord;
    prefs.showWindow = view.showWindow;
    prefs.keyScreens = view.keyScreens;
    prefs.keepAudio = view.keepAudio;
    prefs.keepVideo = view.keepVideo;
    // Wanting video needs screen permission just as key screens does. Either need goes away once
    // screen recording is allowed.
    prefs.needsScreenPermission = (view.keyScreens || view.videoWanted) && !view.screenRecordingAllowed;
    prefs.needsAccessibility = view.keyScreens && !view.accessibilityTrusted;
    prefs.site = siteHost(view.firstOrigin);
    prefs.version = versionText(view.shortVersion, view.buildVersion);
    // Voice agents show as off while no account is known.
    prefs.voiceAgents = view.account ? view.voiceEnabled : false;
    prefs.account = view.account;
    prefs.note = view.note;
    prefs.starting = view.starting;
    // The microphone shows as off while no recording is linked, whatever micState holds.
    prefs.mic = view.linked ? view.micState : MicState::off();
    prefs.micDismissed = view.micDismissed;
    return prefs;
}

}  // namespace norvex
