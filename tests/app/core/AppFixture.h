/*
 * Builds a gtest fixture that creates an App from AppDependencies in which every scheduler runs on
 * one VirtualTime. Factory lambdas create the audio sides and append each fake backend to taps or
 * mics, and the seams write to one SeamLog. The constructor wires everything and creates the app.
 * SetUp then launches it unless launchFirst is overridden. advance drives time in 10 ms steps,
 * feeding silence to the newest tap and mic and draining socket completions after every step. The
 * destructor drops the app first and then runs more virtual time with feeding off, so finished
 * links can close.
 */
#pragma once

#include "app/core/App.h"
#include "app/core/RecordingRules.h"
#include "audio/CallTap.h"
#include "audio/MicInput.h"
#include "audio/Mixer.h"
#include "audio/PreRollBuffer.h"
#include "audio/VoicePlayer.h"
#include "platform/desktop/DeviceKeyStore.h"
#include "site/SessionAPI.h"
#include "support/FakeAppSeams.h"
#include "support/FakeAudioDevices.h"
#include "support/FakeDefaults.h"
#include "support/FakeHttpClient.h"
#include "support/FakeLoginItem.h"
#include "support/FakeMicrophoneCapture.h"
#include "support/FakeSecretStore.h"
#include "support/FakeSystemCapture.h"
#include "support/FakeTerminationNotice.h"
#include "support/FakeVoiceOutput.h"
#include "support/FakeWebSocket.h"
#include "support/LogFileText.h"
#include "support/ManualScheduler.h"
#include "support/TestToken.h"
#include "util/ProcessConstants.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace norvex::test {

// The capture backends of one side, kept after the side that owned them is gone.
struct SharedSystemCapture final : SystemCapture {
    // Shared with the fixture's taps vector, so a test can still reach and feed this backend after
    // the CallTap holding this wrapper is gone.
    std::shared_ptr<FakeSystemCapture> fake;
    explicit SharedSystemCapture(std::shared_ptr<FakeSystemCapture> f) : fake(std::move(f)) {}
    // Each override forwards to the fake unchanged, so failures that makeTap sets on it, such as a
    // refused createTap, reach the CallTap as return codes.
    int createTap(std::optional<int> excluded) override { return fake->createTap(excluded); }
    int readTapFormat(AudioFormat& format) override { return fake->readTapFormat(format); }
    int findOutputDevice(std::string& id) override { return fake->findOutputDevice(id); }
    int readOutputDevice(const std::string& id, std::string& uid) override { return fake->readOutputDevice(id, uid); }
    int createCaptureDevice(const std::string& uid) override { return fake->createCaptureDevice(uid); }
    double captureDeviceRateHz() override { return fake->captureDeviceRateHz(); }
    double outputDeviceRateHz() override { return fake->outputDeviceRateHz(); }
    void setOnRateChange(std::function<void()> onChange) override { fake->setOnRateChange(std::move(onChange)); }
    void setBufferFrames(int frames) override { fake->setBufferFrames(frames); }
    int attach(const AudioFormat& format, OnBuffer onBuffer) override
    {
        return fake->attach(format, std::move(onBuffer));
    }
    int startCapture() override { return fake->startCapture(); }
    void stop() override { fake->stop(); }
};

// Same wrapping for the microphone: the fixture's mics vector keeps the FakeMicrophoneCapture
// alive and reachable past the MicInput.
struct SharedMicrophone final : MicrophoneCapture {
    std::shared_ptr<FakeMicrophoneCapture> fake;
    explicit SharedMicrophone(std::shared_ptr<FakeMicrophoneCapture> f) : fake(std::move(f)) {}
    AudioFormat inputFormat() override { return fake->inputFormat(); }
    // makeMic sets startFailure on the fake before wrapping it, so a micRefused fixture reaches
    // the MicInput through this call.
    std::optional<std::string> start(const AudioFormat& format, int frames, OnBuffer onBuffer) override
    {
        return fake->start(format, frames, std::move(onBuffer));
    }
    void stop() override { fake->stop(); }
};

// An App on virtual time: the real mixer, pre-roll buffer, capture sides, session link and owner
// speech over in-memory backends, and the three seams faked with one shared log.
class AppFixture : public ::testing::Test {
protected:
    AppFixture()
    {
        // Every test gets a 204 for the owner's speech posts, so posting succeeds without each
        // test arranging a reply.
        http->reply("POST", ORIGINS[0] + "/api/live/" + kToken + "/mic-speech", 204);
        // The mixer and pre-roll buffer are kept as members so tests can inspect them; each runs
        // on its own queue of the shared virtual time.
        mixer = Mixer::create(mixQueue, time);
        preRoll = PreRollBuffer::create(drainQueue, time);
        AppDependencies deps;
        deps.main = main;
        deps.clock = time;
        deps.mixer = mixer;
        deps.preRoll = preRoll;
        // Each player made repoints voiceOutput at its new FakeVoiceOutput; the VoicePlayer owns
        // that output, so the raw pointer is valid only while that player lives.
        deps.makePlayer = [this] {
            auto output = std::make_unique<FakeVoiceOutput>();
            voiceOutput = output.get();
            return VoicePlayer::create(std::move(output), voiceQueue);
        };
        // tapRefused is read when a tap is made, so setting it affects only later taps; every fake
        // is appended so advance can feed the newest one.
        deps.makeTap = [this] {
            auto fake = std::make_shared<FakeSystemCapture>();
            if (tapRefused) fake->failures["createTap"] = -1;
            taps.push_back(fake);
            return std::make_shared<CallTap>(std::make_unique<SharedSystemCapture>(fake), audioDevices, tapQueue,
                                             *main);
        };
        // Like makeTap: micRefused applies from the next microphone made, and the fake is kept in
        // mics for feeding.
        deps.makeMic = [this] {
            auto fake = std::make_shared<FakeMicrophoneCapture>();
            if (micRefused) fake->startFailure = "no such source";
            mics.push_back(fake);
            return std::make_shared<MicInput>(std::make_unique<SharedMicrophone>(fake));
        };
        deps.deviceEvents = deviceEvents;
        deps.link = {sockets, linkQueue, main, [] { return false; }};
        deps.ownerSpeechQueue = speechQueue;
        // The site connection talks through the fixture's fake HTTP client and keeps its device
        // key in a DeviceKeyStore over the fake secret store.
        deps.site = std::make_shared<SiteConnection>(SiteConnection{http, deviceKey});
        deps.defaults = defaults;
        deps.loginItem = loginItem;
        deps.termination = termination;
        deps.seams.stores = stores;
        deps.seams.capture = capture;
        deps.seams.desktop = desktop;
        // Showing a window or ending the process only logs an entry, so tests assert on
        // seams->events instead of side effects.
        deps.seams.showVoiceAgentWindow = [this] { seams->add("voiceAgentWindow.show"); };
        deps.seams.endProcess = [this] { seams->add("endProcess"); };
        // Fixed versions, locale and time zone make any text built from them the same on every
        // machine.
        deps.seams.buildVersion = "42";
        deps.seams.shortVersion = "1.2";
        deps.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        deps.timeZone = QTimeZone("Europe/London");
        // Created only after every dependency is filled in, since deps is moved into the app.
        app = App::create(std::move(deps));
    }

    ~AppFixture() override
    {
        // The app goes first so that nothing in it is still scheduled when the time below runs.
        app.reset();
        // Links that were finished keep themselves until their close has gone out or is given up.
        feedSides = false;
        advance(Millis(7000));
    }

    void SetUp() override
    {
        // The launch's seam entries are cleared so each test's assertions see only what its own
        // actions logged.
        if (launchFirst()) {
            app->launch(false);
            seams->events.clear();
        }
    }
    // Most tests begin with a launched app.
    virtual bool launchFirst() const { return true; }

    // Runs virtual time in small steps, completing every socket send as a quick site would, and
    // feeding quiet samples to the capture sides that run, as working devices do.
    void advance(Millis span)
    {
        // Steps are 10 ms of virtual time, and each step gets one buffer of quiet samples.
        const Millis step(10);
        // 48000 frames a second × 0.010 s = 480 frames, × 2 channels = 960 floats.
        const std::vector<float> quiet(480 * 2, 0.0f);  // 10 ms of 48 kHz stereo
        // The last step is clamped to what remains: a span of 25 ms runs steps of 10, 10 and 5 ms.
        // Samples are fed before time moves, so each step's queues see them.
        for (Millis done(0); done < span; done += step) {
            // Only the newest tap and microphone are fed, since a restart leaves the older sides
            // in the vectors.
            if (feedSides && !taps.empty()) taps.back()->deliver(quiet);
            if (feedSides && !mics.empty()) mics.back()->deliver(quiet);
            time->advance(std::min(step, span - done));
            // Sends made during this step finish before the next step, as they would against a
            // fast site.
            completeSends();
        }
    }
    // Repeats until a whole pass finds no pending completion. Calling a completion with true, or
    // running the queues idle, may start new sends whose completions show up only in the next
    // pass.
    void completeSends()
    {
        for (bool more = true; more;) {
            more = false;
            for (const auto& record : sockets->records) {
                while (!record->completions.empty()) {
                    auto done = std::move(record->completions.front());
                    record->completions.pop_front();
                    done(true);
                    more = true;
                }
            }
            time->runUntilIdle();
        }
    }

    // The session page URL for the test token, on the first origin unless another is given.
    static std::string sessionPage(const std::string& origin = ORIGINS[0]) { return origin + "/r/" + kToken; }
    static HttpResult created(const std::string& extra = "")
    {
        // extra is spliced in before the closing brace, so it must start with a comma: `,"x":1`
        // gives {"url":"/r/<token>","claim":"claim-1","x":1}.
        return HttpResponse{201, R"({"url":"/r/)" + kToken + R"(","claim":"claim-1")" + extra + "}"};
    }
    void replyToStart(int originIndex, HttpResult reply)
    {
        // originIndex is cast to size_t, so it must be non-negative and within ORIGINS.
        http->replyFromNow("POST", ORIGINS[static_cast<size_t>(originIndex)] + "/api/live/start", std::move(reply));
    }
    // Attaches and lets the link open its socket.
    bool attach(const std::string& page, bool open = true, bool video = false)
    {
        const bool attached = app->attach(page, open, video);
        // The attach's queued work, such as opening the socket, runs before the result is
        // returned.
        time->runUntilIdle();
        return attached;
    }
    // A manual start answered with a fresh session.
    void startManually(HttpResult reply = created())
    {
        // The reply is arranged before primary, so the start request it sends finds it.
        replyToStart(0, std::move(reply));
        app->primary();
        time->runUntilIdle();
    }
    // The most recently created socket, which after a restart is the new link's.
    FakeWebSocket::Record& socket() { return sockets->latest(); }
    void siteSays(const std::string& text)
    {
        // The text arrives on the latest socket, and the queues run idle so the app has handled it
        // before the test checks.
        sockets->text(text);
        time->runUntilIdle();
    }
    std::vector<std::string> textsSent(const FakeWebSocket::Record& record) const
    {
        std::vector<std::string> texts;
        // Binary frames are skipped; only text messages are returned, in sending order.
        for (const auto& sent : record.sent)
            if (!sent.binary) texts.push_back(sent.data);
        return texts;
    }
    std::vector<HttpRequest> requestsTo(const std::string& suffix) const
    {
        std::vector<HttpRequest> found;
        for (const auto& request : http->requests())
            if (request.url.size() >= suffix.size() &&
                request.url.compare(request.url.size() - suffix.size(), suffix.size(), suffix) == 0)
                found.push_back(request);
        return found;
    }
    // The owner's speaking edges posted to the session, in order.
    std::vector<bool> postedEdges() const
    {
        std::vector<bool> edges;
        for (const auto& request : requestsTo("/mic-speech")) {
            // A body that fails to parse becomes an empty value and adds no edges. Any speaking
            // value that is not true counts as false.
            const Json::Value body = Json::parse(*request.body).value_or(Json::Value());
            for (const auto* event : Json::objects(Json::at(body, "events")))
                edges.push_back(Json::isTrue(Json::at(event, "speaking")));
        }
        return edges;
    }
    AppState& state() { return app->state(); }

    // All the schedulers below share this clock, so one advance moves every queue together;
    // members initialise in declaration order, which is why it comes first.
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    std::shared_ptr<ManualScheduler> main = std::make_shared<ManualScheduler>(time, "main");
    std::shared_ptr<ManualScheduler> mixQueue = std::make_shared<ManualScheduler>(time, "norvex.mix");
    std::shared_ptr<ManualScheduler> drainQueue = std::make_shared<ManualScheduler>(time, "norvex.preroll");
    std::shared_ptr<ManualScheduler> linkQueue = std::make_shared<ManualScheduler>(time, "norvex.link");
    std::shared_ptr<ManualScheduler> speechQueue = std::make_shared<ManualScheduler>(time, "norvex.ownerspeech");
    std::shared_ptr<ManualScheduler> tapQueue = std::make_shared<ManualScheduler>(time, "norvex.tap");
    std::shared_ptr<ManualScheduler> voiceQueue = std::make_shared<ManualScheduler>(time, "norvex.voice");
    std::shared_ptr<FakeWebSocketFactory> sockets = std::make_shared<FakeWebSocketFactory>();
    std::shared_ptr<FakeHttpClient> http = std::make_shared<FakeHttpClient>();
    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>(main);
    // Declared after secrets, which it is built from; the same order holds for seams before the
    // three fake seam groups.
    std::shared_ptr<DeviceKeyStore> deviceKey = std::make_shared<DeviceKeyStore>(secrets, main);
    std::shared_ptr<FakeDefaults> defaults = std::make_shared<FakeDefaults>();
    std::shared_ptr<FakeLoginItem> loginItem = std::make_shared<FakeLoginItem>();
    std::shared_ptr<FakeTerminationNotice> termination = std::make_shared<FakeTerminationNotice>();
    std::shared_ptr<FakeAudioDeviceEvents> deviceEvents = std::make_shared<FakeAudioDeviceEvents>();
    // Held by value and passed by reference to each CallTap; app is declared later, so it is
    // destroyed before this even without the reset.
    FakeAudioDevices audioDevices;
    std::shared_ptr<SeamLog> seams = std::make_shared<SeamLog>();
    std::shared_ptr<FakeAppStores> stores = std::make_shared<FakeAppStores>(seams);
    std::shared_ptr<FakeAppCapture> capture = std::make_shared<FakeAppCapture>(seams);
    std::shared_ptr<FakeAppDesktop> desktop = std::make_shared<FakeAppDesktop>(seams);

    // Cleared only in the destructor; while true, advance delivers quiet samples to the newest
    // sides.
    bool feedSides = true;
    bool tapRefused = false;
    bool micRefused = false;
    // Every side ever created, in creation order, kept after the app lets it go; advance feeds
    // only back().
    std::vector<std::shared_ptr<FakeSystemCapture>> taps;
    std::vector<std::shared_ptr<FakeMicrophoneCapture>> mics;
    FakeVoiceOutput* voiceOutput = nullptr;
    std::shared_ptr<Mixer> mixer;
    std::shared_ptr<PreRollBuffer> preRoll;
    std::shared_ptr<App> app;
    LogTail log;
};

}  // namespace norvex::test
