// Attaching a session: its link and callbacks, the owner-speech reporter, key screens, video, the
// clocks and the session's store.
#include "app/core/App.h"
#include "app/core/Notices.h"
#include "app/core/RecordingRules.h"
#include "audio/Mixer.h"
#include "audio/PreRoll.h"
#include "audio/PreRollBuffer.h"
#include "audio/VoicePlayer.h"
#include "platform/desktop/Defaults.h"
#include "platform/desktop/DeviceKeyStore.h"
#include "site/OwnerSpeech.h"
#include "site/SessionAPI.h"
#include "util/Log.h"
#include "util/NumberFormat.h"

#include <QUrl>

namespace norvex {

namespace {

// Interval and leeway of the clock that re-renders the windows once a second for as long as a
// session is attached.
constexpr Millis kRedrawInterval{1000};
constexpr Millis kRedrawLeeway{300};
// Interval and leeway of the watchdog that runs checkCapture while attached.
constexpr Millis kWatchdogInterval{2000};
constexpr Millis kWatchdogLeeway{500};
// How long the site may take to be ready for the audio before the person is told.
constexpr Millis kReadyWait{30000};

// Runs `work` with the app while both it and `link` exist and `link` is still the app's.
template <typename... Args, typename Work>
auto whileCurrent(std::weak_ptr<App> weakApp, std::weak_ptr<SessionLink> weakLink, Work work)
{
    // Args cannot be deduced from `work`, so callers name them, as whileCurrent<const
    // std::string&, bool> does to get a callback taking a reason and a flag.
    return [weakApp, weakLink, work](Args... args) {
        auto app = weakApp.lock();
        auto link = weakLink.lock();
        // Comparing with the app's current link drops late callbacks from a link that was stopped
        // or replaced by a newer attach.
        if (app && link && app->state().recording.link == link) work(*app, args...);
    };
}

// Only the host of the page goes into the log; a page with no host, such as an unparsable string,
// is logged as "?".
std::string hostOf(const std::string& page)
{
    const QString host = QUrl(QString::fromStdString(page)).host();
    return host.isEmpty() ? "?" : host.toStdString();
}

}  // namespace

// Returns false only when SessionLink::make gives no link, and then a running session is left as
// it was. Every other path returns true, even when capture could not start and the link has
// already ended.
bool App::attach(const std::string& page, bool open, bool video)
{
    std::shared_ptr<SessionLink> link = SessionLink::make(page, deps_.link);
    if (!link) return false;
    // This must come before setLink: stop() finishes whatever state_.recording.link holds, which
    // would be the new link afterwards.
    if (linked()) stop();
    // The callbacks are set before the link becomes current and before it opens, so no event of
    // the new link goes unhandled.
    watchLinkCallbacks(link);
    setLink(link);
    // Cleared so the new session's delivery is not shown as lost because of the one before it.
    state_.recording.linkLost = false;

    StartFields& start = state_.start;
    RecordingFields& recording = state_.recording;
    // Pre-roll audio is kept only while a capture side still runs: capture then carries on into
    // this session and the held audio is handed over when the link is ready. Otherwise the mixer's
    // owner state and the pre-roll buffer start again from empty, and capture starts below.
    const bool kept = start.prerolling && (state_.capture.tap || state_.capture.mic);
    start.prerolling = false;
    if (!kept) {
        deps_.mixer->resetOwner();
        deps_.preRoll->begin();
    }
    // A muted microphone from an earlier session does not carry over into this one.
    if (recording.micMuted) {
        recording.micMuted = false;
        deps_.mixer->setMicMuted(false);
        log("microphone on");
        render();
    }
    // Goes through whileCurrent like the other callbacks, so a ready from a replaced link hands
    // nothing over.
    link->onReady = whileCurrent<>(weak_from_this(), link, [](App& app) { app.linkReady(app.state_.recording.link); });

    // The claim key is sent only when the session is opened.
    const std::optional<std::string> claim = open ? start.claimKey : std::nullopt;
    const auto& account = state_.account;
    // The account name is used only when an account is present, not empty, and has a name;
    // otherwise the owner is called "You".
    const bool named = account.account && !account.account->empty() && account.accountName;
    // Made before the link opens, so linkReady finds a reporter to pass to the pre-roll buffer.
    recording.ownerSpeech = std::make_shared<OwnerSpeech>(SessionAPI{link->site(), link->token(), claim, deps_.site},
                                                          named ? *account.accountName : "You", deps_.ownerSpeechQueue);
    link->open();

    std::string attached = "attached to " + hostOf(page);
    if (kept) {
        // Held seconds are held bytes over bytesPerSecond: with 32000 bytes a second, 96000 held
        // bytes are logged as "3.0 s".
        const double heldSeconds =
            static_cast<double>(deps_.preRoll->held().bytes) / static_cast<double>(PreRoll::bytesPerSecond());
        log(attached + "; " + formatFixed(heldSeconds, 1) + " s heard before it are held for it");
    } else {
        log(attached);
        // Without kept audio, capture starts here from nothing.
        startCapture(false, false);
    }
    // Nothing could be captured: capture control has ended the link and reported it.
    if (!linked()) return true;

    // Screens and video start only once capture has left the link up.
    startScreens();
    if (video) startVideo();
    // The session's start is the oldest held audio, so it counts what was heard before the attach;
    // with nothing held it is the current wall time.
    recording.started = deps_.preRoll->held().oldestStart.value_or(deps_.clock->wallNow());
    // Each timer is cancelled before it is replaced, so only one of each runs.
    recording.clock.cancel();
    recording.clock =
        deps_.main->every(kRedrawInterval, kRedrawInterval, kRedrawLeeway, weakly([](App& app) { app.render(); }));
    recording.watchdog.cancel();
    recording.watchdog = deps_.main->every(kWatchdogInterval, kWatchdogInterval, kWatchdogLeeway,
                                           weakly([](App& app) { app.checkCapture(); }));
    recording.heldNotice.cancel();
    // Holds the link weakly, so the notice is dropped once the link is gone; noticeAudioHeld also
    // skips a replaced or ready link.
    recording.heldNotice = later(kReadyWait, [weakLink = std::weak_ptr<SessionLink>(link)](App& app) {
        if (auto held = weakLink.lock()) app.noticeAudioHeld(held);
    });

    // The previous session's store is closed before the new one takes its place.
    if (recording.session) recording.session->close();
    // Whether a window was showing is remembered so the new session window can be shown in its
    // place.
    const bool windowWasShowing = deps_.seams.desktop->hideWindows();
    const bool keyStored = deps_.site->deviceKey && deps_.site->deviceKey->current().has_value();
    SessionInfo info;
    info.page = QUrl(QString::fromStdString(page));
    info.site = link->site();
    info.token = link->token();
    info.claim = claim;
    // Owned only when opened without a claim key and with a device key stored.
    info.owned = open && !start.claimKey && keyStored;
    // recording.started was set above, so it holds a value here.
    info.started = *recording.started;
    std::shared_ptr<AppStore> store = deps_.seams.stores->makeSession(info, account.account);
    // Callbacks and prefs are set before the store starts.
    wire(*store);
    // Once the store reports the session as owned, the claim key is dropped and later attaches
    // send none.
    store->setOnOwned(weakly([](App& app) { app.state_.start.claimKey.reset(); }));
    store->start();
    // Set before render so that render updates this store.
    recording.session = store;
    recording.discarded.reset();
    deps_.seams.desktop->makeSessionWindow(store);
    render();
    if (deps_.defaults->switchOn("showWindow") || windowWasShowing) deps_.seams.desktop->showSessionWindow();
    store->saveToAccount();
    return true;
}

// All callbacks except onVoice go through whileCurrent; onVoice runs on the link's thread and does
// its own check.
void App::watchLinkCallbacks(const std::shared_ptr<SessionLink>& link)
{
    const std::weak_ptr<App> app = weak_from_this();
    link->onEnded = whileCurrent<const std::string&, bool>(
        app, link, [](App& self, const std::string& reason, bool lost) { self.ended(reason, lost); });
    link->onWarning = whileCurrent<const std::string&>(app, link, [](App& self, const std::string& text) {
        // The note and the warned flag are shown by render; the notification is posted as well.
        self.state_.recording.warned = true;
        self.state_.recording.note = text;
        self.render();
        self.deps_.seams.desktop->notify(stopsSoonNotification(text));
    });
    link->onBot = whileCurrent<const std::string&>(
        app, link, [](App& self, const std::string& bot) { self.deps_.seams.desktop->askBotJoined(bot); });
    // Any kind other than "pause" resumes. Passing true marks the request as coming from the page,
    // so pause and resume send no control back to the site.
    link->onControl = whileCurrent<const std::string&>(app, link, [](App& self, const std::string& kind) {
        if (kind == "pause") {
            self.pause(true);
        } else {
            self.resume(true);
        }
    });

    // On the link's thread: only an identity is compared there, and the app is reached through
    // the main queue.
    link->onVoice = [current = currentLink_, identity = link.get(), voice = player(), main = deps_.main,
                     weak = weak_from_this()](const SessionLink::VoiceEvent& event) {
        // Only the raw pointer is compared with the current link's identity, so no app state is
        // read off the main thread.
        if (current->load() != identity) return;
        using Kind = SessionLink::VoiceEvent::Kind;
        switch (event.kind) {
            case Kind::audio:
                // Played straight from the link's thread, without a trip through the main queue.
                voice->play(event.audio, event.sampleRateHz);
                return;
            case Kind::say:
                // An "end" marker releases the voice buffer; every say marker also goes to the
                // session store on the main queue.
                if (event.state == "end") voice->buffer().release();
                main->post([weak, marker = event.state] {
                    auto app = weak.lock();
                    if (app && app->state_.recording.session) app->state_.recording.session->voiceSay(marker);
                });
                return;
            case Kind::cut:
                // A cut drops the voice audio that is still buffered.
                voice->buffer().flush();
                return;
        }
    };
}

void App::linkReady(const std::shared_ptr<SessionLink>& link)
{
    // The site may say ready again; a second hand-over would announce the held audio anew.
    if (readyLink_.lock() == link) return;
    // render compares readyLink_ with the current link to choose between the sending and held
    // delivery states.
    readyLink_ = link;
    // With no owner-speech reporter the reporter stays empty, and the pre-roll buffer is attached
    // without one.
    PreRollBuffer::SpeechReporter reporter;
    if (auto speech = state_.recording.ownerSpeech) {
        reporter = [speech](bool speaking, PreRollBuffer::WallTime at) { speech->add(speaking, at); };
    }
    deps_.preRoll->attach(link, std::move(reporter));
    // The held-audio notice is no longer needed once the site is ready.
    state_.recording.heldNotice.cancel();
    render();
}

void App::noticeAudioHeld(const std::shared_ptr<SessionLink>& link)
{
    // No notice for a link that was replaced or has become ready.
    if (state_.recording.link != link || readyLink_.lock() == link) return;
    // The "30 s" in the text follows kReadyWait.
    log("site not ready after 30 s: the audio is held in memory (up to " + std::to_string(kPreRollMostSeconds) + " s)");
    deps_.seams.desktop->notify(audioHeldNotification(kPreRollMostSeconds));
}

void App::checkCapture()
{
    const CaptureFields& capture = state_.capture;
    WatchdogView view{linked(), state_.recording.paused, capture.restartPending.has_value(), capture.tap != nullptr,
                      capture.mic != nullptr};
    // The silence is asked only when it can matter: it waits for the mixer's queue.
    if (!watchdogWantsRestart({view.linked, view.paused, view.restartPending, view.tapRuns, view.micRuns, 1e9, 1e9}))
        return;
    // The mixer is asked only when the first check already wants a restart, even with 1e9 s of
    // silence passed for both sides; the real figures then decide.
    const Mixer::Silence silence = deps_.mixer->silence();
    view.callSilenceSeconds = silence.call;
    view.micSilenceSeconds = silence.mic;
    if (watchdogWantsRestart(view)) restartSoon("a side went silent");
}

void App::ended(const std::string& reason, bool lost)
{
    // An end reported after stop or discard, when no link is left, is ignored.
    if (!linked()) return;
    setLink(nullptr);
    // Neither the person nor the site ended this one: the call watch may record the call anew.
    reset(!lost);
    // Set after reset so render shows the delivery as lost.
    state_.recording.linkLost = lost;
    state_.recording.note = lost ? std::optional<std::string>(kConnectionLostNote) : endNote(reason);
    render();
    if (lost) {
        log("the connection to the site was lost: the recording stopped");
        // The notification tells whether the call now detected is one that gets recorded by
        // itself.
        const std::optional<DetectedCall> call = deps_.seams.capture->scan().call;
        deps_.seams.desktop->notify(connectionLostNotification(call && recordsCallByItself(*call)));
    } else if (reason.find("limit") != std::string::npos) {
        deps_.seams.desktop->notify(limitReachedNotification(reason));
    }
}

void App::startScreens()
{
    RecordingFields& recording = state_.recording;
    // Does nothing when the switch is off, screens already run, or no session is attached.
    if (!deps_.defaults->switchOn("keyScreens") || recording.screens || !linked()) return;
    if (!deps_.seams.desktop->mayCaptureScreen()) {
        log("key screens: not captured, Screen Recording is not allowed for norvex (the audio is recorded as usual)");
        return;
    }
    // The key screens go to the link's screen address.
    recording.screens = deps_.seams.capture->makeKeyScreens(recording.link->screen());
    recording.screens->start(deps_.seams.capture->scan().call, recording.paused);
}

void App::startVideo()
{
    RecordingFields& recording = state_.recording;
    if (recording.video || !linked()) return;
    // Set even when permission is missing, so currentPrefs asks for and shows the screen-recording
    // answer.
    recording.videoWanted = true;
    if (!deps_.seams.desktop->mayCaptureScreen()) {
        log("video: not recorded, Screen Recording is not allowed for norvex (the audio is recorded as usual)");
        return;
    }
    std::shared_ptr<VideoControl> video =
        deps_.seams.capture->makeVideo(recording.link->site(), recording.link->token());
    video->setOnApp([weakApp = weak_from_this(),
                     weakVideo = std::weak_ptr<VideoControl>(video)](const std::optional<std::string>& name) {
        auto app = weakApp.lock();
        auto current = weakVideo.lock();
        // The app name is kept only while this video is still the session's, so a finished video's
        // late report cannot overwrite it.
        if (app && current && app->state_.recording.video == current) app->state_.recording.videoApp = name;
    });
    recording.video = video;
    video->start(deps_.seams.capture->scan().call, recording.paused);
}

}  // namespace norvex
