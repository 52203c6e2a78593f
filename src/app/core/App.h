#pragma once

#include "app/core/AppDependencies.h"
#include "app/core/AppState.h"
#include "platform/net/HttpClient.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

class ApiResult;
class VoicePlayer;

// The recorder: the single owner of a recording from the start request to the end of the stream,
// for the life of the process. Every operation runs on the main thread; callbacks handed out hold
// the app weakly and do nothing once it is gone.
class App : public std::enable_shared_from_this<App> {
public:
    static std::shared_ptr<App> create(AppDependencies dependencies);

    AppState& state() { return state_; }
    const AppDependencies& dependencies() const { return deps_; }

    // Start-up and shutdown.
    void launch(bool atLogin);
    std::shared_ptr<VoicePlayer> player();
    // How the person asked to quit, as the log tells it.
    enum class QuitAsked { fromMenu, byCtrlQ };
    void quit(QuitAsked asked);
    void willTerminate();
    // The process ends now, without its event loop (the X server went away): a recording still
    // attached gets its held audio and the end of its stream, waiting at most `bound` for them.
    void endBeforeExit(Millis bound);
    void reopen();

    // The start request.
    void start(const std::string& label, bool automatic);
    void startAt(int originIndex, const std::string& label, bool automatic);
    void fail(const std::string& message);
    void primary();
    // Whether the call watch records `call` by itself while nothing is recorded: automatic
    // recording is on, the person has not stopped a recording of this call, and no question
    // about the meeting bot is open.
    bool recordsCallByItself(const DetectedCall& call) const;

    // Attaching a session.
    bool attach(const std::string& page, bool open, bool video);
    // `lost`: the connection broke; the site did not end the session.
    void ended(const std::string& reason, bool lost = false);
    void startScreens();
    void startVideo();

    // Pausing, stopping and discarding.
    void stop();
    // With `skipCall`, a call still going on is not recorded automatically again.
    void reset(bool skipCall = true);
    void pause(bool fromServer);
    void resume(bool fromServer);
    void togglePause();
    void toggleMicMute();
    void discardSession();
    // `done` runs on the main thread: nothing when the session is gone, else why not.
    void discardRemote(const std::string& site, const std::string& token, const std::optional<std::string>& claim,
                       std::function<void(const std::optional<std::string>&)> done);

    // Capture control.
    void startCapture(bool restarting, bool preroll);
    void stopCapture();
    void restartSoon(const std::string& reason);
    void watchDevices();
    void startPreRoll();
    // A running pre-roll without a session stops, and what it held is dropped for `reason`.
    void endPreRoll(const std::string& reason);

    // Preferences and the stores.
    Prefs currentPrefs();
    // Pushes fresh Prefs into the shown stores, then draws the status item and its menu.
    void pushPrefs();
    void wire(AppStore& store);
    // The stores whose windows show the app's state: the session's, a deleted session's and the
    // idle window's, those that exist.
    std::vector<std::shared_ptr<AppStore>> shownStores() const;
    // The idle window's store on the first origin, made and wired on first use.
    std::shared_ptr<AppStore> idleStore();
    void setPref(Pref pref, bool value);
    void toggleLogin();
    void toggleAutoRecord();
    void toggleShowWindow();
    // Stores one of the switches kept in the defaults and shows it at once.
    void setSwitch(const std::string& key, bool on);
    // Pushes the recording state and the Prefs into the stores, then draws the status item.
    void render();

private:
    explicit App(AppDependencies dependencies);

    // Runs `work` on the main queue after `delay` while the app exists.
    TimerHandle later(Millis delay, std::function<void(App&)> work);
    // `work` on the main thread, while the app exists.
    std::function<void()> weakly(std::function<void(App&)> work);
    void setLink(std::shared_ptr<SessionLink> link);

    void takeStartReply(const HttpResult& reply, int originIndex, const std::string& label, bool automatic);
    void retryStart(const std::string& label, bool automatic);
    void failStart(int status, const std::string& reason);
    void watchLinkCallbacks(const std::shared_ptr<SessionLink>& link);
    void linkReady(const std::shared_ptr<SessionLink>& link);
    // Tells the person that the site has not taken the audio of `link` yet.
    void noticeAudioHeld(const std::shared_ptr<SessionLink>& link);
    void checkCapture();
    void runRestart(const std::string& reason);
    // Ends the session's video: finished for upload, or thrown away.
    void endVideo(bool keep);
    // `store`: the deleted session's, if it had one.
    void finishDiscard(const std::shared_ptr<SessionLink>& link, const std::shared_ptr<AppStore>& store,
                       const std::optional<std::string>& failure);
    bool linked() const { return state_.recording.link != nullptr; }
    // The silent-microphone notice asks to open the window of a recording: it goes when the recording
    // ends and when the app does.
    void withdrawMicNotice();

    AppDependencies deps_;
    AppState state_;
    std::shared_ptr<VoicePlayer> player_;
    // The link whose ready was acted on; a repeated ready of the same link changes nothing.
    std::weak_ptr<SessionLink> readyLink_;
    // The attached link's identity, read by the voice handler on the link's thread.
    const std::shared_ptr<std::atomic<const SessionLink*>> currentLink_ =
        std::make_shared<std::atomic<const SessionLink*>>(nullptr);
};

}  // namespace norvex
