#pragma once

#include "app/core/AppCapture.h"
#include "app/core/AppDesktop.h"
#include "app/core/AppStore.h"
#include "site/SessionLink.h"
#include "util/Clock.h"
#include "util/Scheduler.h"

#include <QLocale>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace norvex {

class AudioDeviceEvents;
class CallTap;
class Defaults;
class LoginItem;
class MicInput;
class Mixer;
class PreRollBuffer;
class TerminationNotice;
class VoicePlayer;
struct SiteConnection;

// What the app reaches beyond the audio engine and the site.
struct AppSeams {
    std::shared_ptr<AppStores> stores;
    std::shared_ptr<AppCapture> capture;
    std::shared_ptr<AppDesktop> desktop;
    std::function<void()> showVoiceAgentWindow;
    // Leaves the main loop; whoever runs it then calls App::willTerminate().
    std::function<void()> endProcess;
    std::optional<std::string> shortVersion;
    std::optional<std::string> buildVersion;
};

// What the app is built from: the Linux backends in the program, fakes in tests.
struct AppDependencies {
    AppSeams seams;
    std::shared_ptr<Scheduler> main;
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<Mixer> mixer;
    std::shared_ptr<PreRollBuffer> preRoll;
    // Made once, on first use.
    std::function<std::shared_ptr<VoicePlayer>()> makePlayer;
    // A fresh capture side for every capture start, all on one sound-server connection.
    std::function<std::shared_ptr<CallTap>()> makeTap;
    std::function<std::shared_ptr<MicInput>()> makeMic;
    std::shared_ptr<AudioDeviceEvents> deviceEvents;
    SessionLink::Dependencies link;
    std::shared_ptr<Scheduler> ownerSpeechQueue;  // "norvex.ownerspeech"
    std::shared_ptr<SiteConnection> site;         // HTTP and the device key
    std::shared_ptr<Defaults> defaults;
    std::shared_ptr<LoginItem> loginItem;
    std::shared_ptr<TerminationNotice> termination;
    // For the start request's title and time zone.
    QLocale locale = QLocale::system();
    QTimeZone timeZone = QTimeZone::systemTimeZone();
};

}  // namespace norvex
