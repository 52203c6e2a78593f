/*
 * Builds the Linux recorder. The constructor fills AppDependencies with PulseAudio factories, Qt
 * networking, the site connection and the session stores, takes each seam the caller gave and
 * makes the rest, then creates the App. The desktop side and the browser callback are built before
 * App exists, so they reach it through handle_, a shared weak pointer filled only after
 * App::create(). The Pulse connection, the devices and the queues are members so they outlive the
 * app, which the destructor releases first.
 */
#include "app/linux/LinuxApp.h"

#include "app/linux/adapters/ScreenCaptureAdapter.h"
#include "app/linux/adapters/SessionStoreAdapter.h"
#include "assistant/VoiceAgentModel.h"
#include "audio/CallTap.h"
#include "audio/MicInput.h"
#include "audio/Mixer.h"
#include "audio/PreRollBuffer.h"
#include "audio/VoicePlayer.h"
#include "capture/VideoUpload.h"
#include "platform/desktop/DeviceKeyStore.h"
#include "platform/desktop/linux/AtspiAccessibilityStatus.h"
#include "platform/desktop/linux/AtspiAccessibilityTree.h"
#include "platform/desktop/linux/JsonFileDefaults.h"
#include "platform/desktop/linux/KeychainSecretStore.h"
#include "platform/desktop/linux/QtClipboard.h"
#include "platform/desktop/linux/QtImageFileChooser.h"
#include "platform/desktop/linux/SignalTerminationNotice.h"
#include "platform/desktop/linux/SystemBrowser.h"
#include "platform/desktop/linux/XdgAutostartLoginItem.h"
#include "platform/media/linux/FfmpegVideoWriter.h"
#include "platform/net/qt/QtEventStreamClient.h"
#include "platform/net/qt/QtHttpClient.h"
#include "platform/net/qt/QtWebSocket.h"
#include "platform/pulse/linux/PulseAudioDevices.h"
#include "platform/pulse/linux/PulseCaptureClients.h"
#include "platform/pulse/linux/PulseConnection.h"
#include "platform/pulse/linux/PulseDeviceEvents.h"
#include "platform/pulse/linux/PulseMicrophoneCapture.h"
#include "platform/pulse/linux/PulseSystemCapture.h"
#include "platform/pulse/linux/PulseVoiceOutput.h"
#include "platform/x11/linux/XcbWindowPictures.h"
#include "platform/x11/linux/XcbWindowServer.h"
#include "site/SessionAPI.h"
#include "util/SerialQueue.h"
#include "util/ThreadScheduler.h"
#include "views/assistant/VoiceAgentWindow.h"

#include <QCoreApplication>
#include <stdexcept>

namespace norvex {

namespace {

const char* const kNoBrowserAlert =
    "No web browser opened the page. Set a default browser on this computer, then try again.";

// Returns the given seam when it is set; make() runs only when it is empty.
template <typename T>
std::shared_ptr<T> orMade(std::shared_ptr<T> given, const std::function<std::shared_ptr<T>()>& make)
{
    return given ? std::move(given) : make();
}

}  // namespace

LinuxApp::LinuxApp(LinuxAppSeams seams)
    : main_(std::make_shared<MainQueue>()),
      clock_(&SystemClock::instance(), [](const Clock*) {}),
      pulseRetry_(std::make_shared<SerialQueue>("norvex.pulse-retry")),
      pulse_(PulseConnection::create(pulseRetry_)),
      devices_(std::make_unique<PulseAudioDevices>(pulse_)),
      tapQueue_(std::make_shared<SerialQueue>("norvex.tap"))
{
    AppDependencies deps;
    deps.main = main_;
    deps.clock = clock_;
    deps.mixer = Mixer::create(std::make_shared<SerialQueue>("norvex.mix"), clock_);
    deps.preRoll = PreRollBuffer::create(std::make_shared<SerialQueue>("norvex.preroll"), clock_);
    // Each call makes a new player with its own serial queue on the shared Pulse connection.
    deps.makePlayer = [pulse = pulse_] {
        return VoicePlayer::create(std::make_unique<PulseVoiceOutput>(pulse),
                                   std::make_shared<SerialQueue>("norvex.voice"));
    };
    // devices_ and main_ are dereferenced when a tap is made, so the factory is valid only while
    // this object lives; every tap shares tapQueue_.
    deps.makeTap = [pulse = pulse_, devices = devices_.get(), queue = tapQueue_, main = main_] {
        return std::make_shared<CallTap>(std::make_unique<PulseSystemCapture>(pulse), *devices, queue, *main);
    };
    deps.makeMic = [pulse = pulse_] {
        return std::make_shared<MicInput>(std::make_unique<PulseMicrophoneCapture>(pulse));
    };
    deps.deviceEvents = std::make_shared<PulseDeviceEvents>(pulse_);
    deps.link = {std::make_shared<QtWebSocketFactory>(), std::make_shared<SerialQueue>("norvex.link"), main_,
                 [devices = devices_.get()] { return CallTap::outputIsHeadphones(*devices); }};
    deps.ownerSpeechQueue = std::make_shared<SerialQueue>("norvex.ownerspeech");
    // The secret store backs the device key the site connection signs with.
    const std::shared_ptr<SecretStore> secrets =
        orMade<SecretStore>(seams.secrets, [] { return std::make_shared<KeychainSecretStore>(); });
    deps.site = std::make_shared<SiteConnection>(
        SiteConnection{std::make_shared<QtHttpClient>(), std::make_shared<DeviceKeyStore>(secrets, main_)});
    deps.defaults = orMade<Defaults>(
        seams.defaults, [] { return std::make_shared<JsonFileDefaults>(JsonFileDefaults::standardPath()); });
    deps.loginItem = orMade<LoginItem>(seams.loginItem, [] {
        return std::make_shared<XdgAutostartLoginItem>(XdgAutostartLoginItem::standardPath(),
                                                       QCoreApplication::applicationFilePath().toStdString());
    });
    deps.termination =
        orMade<TerminationNotice>(seams.termination, [] { return std::make_shared<SignalTerminationNotice>(); });

    // Every page the app and its windows open goes this one way, quietly; the app says when no
    // browser took one.
    const BrowserOpener browser = systemBrowser([handle = handle_] {
        // The handle is empty until the end of the constructor and again once the app is gone; the
        // alert is then skipped.
        if (const auto app = handle->lock()) app->dependencies().seams.desktop->alert(kNoBrowserAlert);
    });
    AppSeams& app = seams.app;
    // The makers capture by reference, which holds because orMade() calls them right away, inside
    // the constructor.
    app.stores = orMade<AppStores>(app.stores, [&] {
        return std::make_shared<SessionStoreFactory>(
            StoreServices{main_, deps.site, std::make_shared<QtEventStreamClient>(), deps.defaults,
                          std::make_shared<QtClipboard>(), browser, std::make_shared<QtImageFileChooser>(),
                          [devices = devices_.get()] { return VoicePlayer::virtualMicInstalled(*devices); }});
    });
    // makeCapture() runs only without a capture seam; otherwise the screen, video and upload
    // queues stay null.
    app.capture = orMade<AppCapture>(app.capture, [&] { return makeCapture(deps.site); });
    app.desktop = orMade<AppDesktop>(app.desktop, [&] {
        // Throws out of the constructor when neither app.desktop nor a factory is given.
        if (!seams.makeDesktop) throw std::invalid_argument("the recorder needs a desktop side");
        // The desktop's app getter locks the handle, so it returns null while the desktop is being
        // made and after the app is gone.
        return seams.makeDesktop(DesktopParts{[handle = handle_] { return handle->lock(); }, main_, clock_,
                                              deps.defaults, deps.site, app.capture, browser});
    });
    // The voice agent window is made only when the caller gave no way to show one; this object
    // owns it, and the show function holds a raw pointer to it.
    if (!app.showVoiceAgentWindow) {
        voiceWindow_ = std::make_unique<VoiceAgentWindow>(
            [site = deps.site, main = main_, defaults = deps.defaults] {
                return std::make_unique<VoiceAgentModel>(site, main, std::make_shared<QtClipboard>(), defaults);
            },
            browser);
        app.showVoiceAgentWindow = [window = voiceWindow_.get()] { window->show(); };
    }
    if (!app.shortVersion) app.shortVersion = NORVEX_VERSION;
    if (!app.buildVersion) app.buildVersion = NORVEX_VERSION;
    // app is moved only after its last use in the makers above.
    deps.seams = std::move(app);
    app_ = App::create(std::move(deps));
    *handle_ = app_;
}

LinuxApp::~LinuxApp()
{
    // The app goes first: its capture sides and player use the connection and queues below.
    app_.reset();
}

std::shared_ptr<AppCapture> LinuxApp::makeCapture(const std::shared_ptr<SiteConnection>& site)
{
    // The queues are members, so they outlive the capture adapter, which the app holds and the
    // destructor releases first.
    screensQueue_ = std::make_shared<SerialQueue>("norvex.screens");
    videoQueue_ = std::make_shared<SerialQueue>("norvex.video");
    uploadRetry_ = std::make_shared<SerialQueue>("norvex.upload-retry");
    // Window capture goes through the X server, the accessibility answers go through AT-SPI, video
    // is written with FFmpeg, and uploads use the site's HTTP client and device key with their own
    // retry queue.
    return std::make_shared<ScreenCaptureAdapter>(ScreenCaptureAdapter::Parts{
        main_, clock_, std::make_shared<PulseCaptureClients>(pulse_), std::make_shared<XcbWindowServer>(),
        std::make_shared<XcbWindowPictures>(), std::make_shared<AtspiAccessibilityTree>(),
        std::make_shared<AtspiAccessibilityStatus>(), std::make_shared<QtWebSocketFactory>(),
        std::make_shared<FfmpegVideoWriters>(), VideoUpload::make({site->http, site->deviceKey, uploadRetry_}),
        screensQueue_, videoQueue_});
}

}  // namespace norvex
