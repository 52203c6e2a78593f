/*
 * Builds the recorder on Linux. The constructor makes the main queue, a PulseAudio connection with
 * its retry queue, the device list and the tap queue as members. It then fills AppDependencies
 * with serial queues and factory lambdas for the player, tap and microphone, and creates the App.
 * Any backend given in the seams replaces the real one. The destructor releases the App before the
 * members that its capture sides and player use.
 */
#include "app/core/LinuxApp.h"

#include "audio/CallTap.h"
#include "audio/MicInput.h"
#include "audio/Mixer.h"
#include "audio/PreRollBuffer.h"
#include "audio/VoicePlayer.h"
#include "platform/desktop/DeviceKeyStore.h"
#include "platform/desktop/linux/JsonFileDefaults.h"
#include "platform/desktop/linux/KeychainSecretStore.h"
#include "platform/desktop/linux/SignalTerminationNotice.h"
#include "platform/desktop/linux/XdgAutostartLoginItem.h"
#include "platform/net/qt/QtHttpClient.h"
#include "platform/net/qt/QtWebSocket.h"
#include "platform/pulse/linux/PulseAudioDevices.h"
#include "platform/pulse/linux/PulseConnection.h"
#include "platform/pulse/linux/PulseDeviceEvents.h"
#include "platform/pulse/linux/PulseMicrophoneCapture.h"
#include "platform/pulse/linux/PulseSystemCapture.h"
#include "platform/pulse/linux/PulseVoiceOutput.h"
#include "site/SessionAPI.h"
#include "util/SerialQueue.h"
#include "util/ThreadScheduler.h"

#include <QCoreApplication>

namespace norvex {

namespace {

// Returns the given object, or calls make only when none was given, so a test's backend suppresses
// building the real one.
template <typename T>
std::shared_ptr<T> orMade(std::shared_ptr<T> given, const std::function<std::shared_ptr<T>()>& make)
{
    return given ? std::move(given) : make();
}

}  // namespace

LinuxApp::LinuxApp(LinuxAppSeams seams)
    : main_(std::make_shared<MainQueue>()),
      pulseRetry_(std::make_shared<SerialQueue>("norvex.pulse-retry")),
      pulse_(PulseConnection::create(pulseRetry_)),
      devices_(std::make_unique<PulseAudioDevices>(pulse_)),
      tapQueue_(std::make_shared<SerialQueue>("norvex.tap"))
{
    // The no-op deleter lets the singleton clock be shared without ever being deleted when the
    // last owner lets go.
    const std::shared_ptr<const Clock> clock(&SystemClock::instance(), [](const Clock*) {});
    AppDependencies deps;
    deps.main = main_;
    deps.clock = clock;
    deps.mixer = Mixer::create(std::make_shared<SerialQueue>("norvex.mix"), clock);
    deps.preRoll = PreRollBuffer::create(std::make_shared<SerialQueue>("norvex.preroll"), clock);
    // Each call makes a new player, with its own Pulse output and its own "norvex.voice" queue.
    deps.makePlayer = [pulse = pulse_] {
        return VoicePlayer::create(std::make_unique<PulseVoiceOutput>(pulse),
                                   std::make_shared<SerialQueue>("norvex.voice"));
    };
    // The tap factory holds a raw pointer to devices_ and dereferences main_. This relies on app_
    // being reset first in the destructor.
    deps.makeTap = [pulse = pulse_, devices = devices_.get(), queue = tapQueue_, main = main_] {
        return std::make_shared<CallTap>(std::make_unique<PulseSystemCapture>(pulse), *devices, queue, *main);
    };
    deps.makeMic = [pulse = pulse_] {
        return std::make_shared<MicInput>(std::make_unique<PulseMicrophoneCapture>(pulse));
    };
    deps.deviceEvents = std::make_shared<PulseDeviceEvents>(pulse_);
    // The link gets a WebSocket factory, its own queue, the main queue, and a check of whether the
    // current output device is headphones.
    deps.link = {std::make_shared<QtWebSocketFactory>(), std::make_shared<SerialQueue>("norvex.link"), main_,
                 [devices = devices_.get()] { return CallTap::outputIsHeadphones(*devices); }};
    deps.ownerSpeechQueue = std::make_shared<SerialQueue>("norvex.ownerspeech");
    const std::shared_ptr<SecretStore> secrets =
        orMade<SecretStore>(seams.secrets, [] { return std::make_shared<KeychainSecretStore>(); });
    // The device key is kept through the chosen secret store, which is a test's or the keychain
    // one.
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
    // seams.app is moved out last, after every other seam has been read.
    deps.seams = std::move(seams.app);
    app_ = App::create(std::move(deps));
}

LinuxApp::~LinuxApp()
{
    // The app goes first: its capture sides and player use the connection and queues below.
    app_.reset();
}

}  // namespace norvex
