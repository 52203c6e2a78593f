// The recorder as the program wires it, on real audio, the real session link, the real session
// store and screen capture, and the fake TLS site; only the desktop is faked.
#include "app/core/RecordingRules.h"
#include "app/linux/LinuxApp.h"
#include "app/linux/adapters/SessionStoreAdapter.h"
#include "audio/Mixer.h"
#include "audio/PreRollBuffer.h"
#include "platform/pulse/PulseTestKit.h"
#include "support/AudioTestKit.h"
#include "support/FakeAppSeams.h"
#include "support/FakeDefaults.h"
#include "support/FakeLoginItem.h"
#include "support/FakeSecretStore.h"
#include "support/FakeSiteSession.h"
#include "support/FakeTerminationNotice.h"
#include "support/LogFileText.h"
#include "support/ScopedOrigin.h"
#include "util/Json.h"
#include "util/ProcessConstants.h"
#include "util/ThreadScheduler.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

using namespace norvex;
using namespace norvex::test;
using namespace std::chrono_literals;

namespace {

// The assertions below count 48000 bytes a second, so a frame of 3840 bytes is the 80 ms frame
// that the tone comment speaks of.
constexpr size_t kFrameBytes = 3840;
// Held audio goes out in messages of at most twelve frames, 46080 bytes; live audio goes out one
// frame per message.
constexpr size_t kChunkBytes = 12 * kFrameBytes;
constexpr double kCallHz = 440;
// Neither tone repeats itself within an 80 ms frame, so no two frames of sound are alike.
constexpr double kMicHz = 1037;

// 48 kHz mono: `burstSeconds` of a tone, then `gapSeconds` of silence, over `totalSeconds`.
std::vector<float> bursts(double frequencyHz, float amplitude, double burstSeconds, double gapSeconds,
                          double totalSeconds)
{
    const auto rate = 48000.0;
    // The whole tone is made first, and the gaps are then cut out of it, so each burst continues
    // the sine's phase.
    std::vector<float> samples = sineFrames(frequencyHz, rate, amplitude, static_cast<int>(totalSeconds * rate));
    const double period = burstSeconds + gapSeconds;
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::fmod(static_cast<double>(i) / rate, period) >= burstSeconds) samples[i] = 0.0f;
    return samples;
}

// This process's record streams on the sound server.
int ownSourceOutputs()
{
    // pactl's errors are discarded, so only its listing is searched.
    const std::string listing = runCommand("pactl list source-outputs 2>/dev/null").output;
    const std::string mine = "application.process.id = \"" + std::to_string(getpid()) + "\"";
    int count = 0;
    // Each search resumes one character past the last hit, so every match of this process's id is
    // counted once.
    for (size_t at = listing.find(mine); at != std::string::npos; at = listing.find(mine, at + 1)) ++count;
    return count;
}

// Whether the sound server plays a stream of the client named `client`.
bool playing(const std::string& client)
{
    const std::string listing = runCommand("pactl list sink-inputs 2>/dev/null").output;
    // The quotes around the name keep "call-1" from matching inside a longer client name.
    return listing.find("application.name = \"" + client + "\"") != std::string::npos;
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // Advancing by one allows overlapping matches: "aa" occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Takes the only microphone, the test server's remapped source, away while it lives; a monitor of
// an output is then the default source. `addBack` puts it back as the default.
class MicrophoneRemoved {
public:
    explicit MicrophoneRemoved(std::string feed) : feed_(std::move(feed))
    {
        // Finds the index of the remap-source module that created virtual_mic in the short module
        // listing.
        const std::string module = runCommand(
                                       "pactl list short modules | awk '$2 == \"module-remap-source\" && "
                                       "/source_name=virtual_mic/ { print $1 }'")
                                       .output;
        // True only if such a module was found and its unload succeeded; otherwise addBack does
        // nothing.
        removed_ = !module.empty() && runCommand("pactl unload-module " + module).status == 0;
    }
    // Restores the microphone even when an assertion ends the test early, so later tests still
    // have it.
    ~MicrophoneRemoved() { addBack(); }
    bool removed() const { return removed_; }
    void addBack()
    {
        if (!removed_) return;
        // Cleared before loading, so a second call, such as the destructor after an explicit
        // addBack, loads nothing twice.
        removed_ = false;
        // Recreates virtual_mic over the feed's monitor and makes it the default source again.
        runCommand("pactl load-module module-remap-source master=" + feed_ +
                   ".monitor source_name=virtual_mic source_properties=device.description=virtual_mic");
        runCommand("pactl set-default-source virtual_mic");
    }

private:
    std::string feed_;
    bool removed_ = false;
};

class AppRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests are skipped rather than failed where the test sound server is not available.
        if (!requirePulseAudio()) GTEST_SKIP() << "needs the test's PulseAudio";
        // The app reaches the site through origins, which is built from this origin when the
        // fixture is constructed.
        ASSERT_FALSE(site.origin().empty());
        LinuxAppSeams seams;
        seams.app.desktop = desktop;
        seams.app.endProcess = [this] { seamLog->add("endProcess"); };
        seams.defaults = std::make_shared<FakeDefaults>();
        // Nothing is written to this store, so the start request goes out with no device key, as
        // the first test checks.
        seams.secrets = std::make_shared<FakeSecretStore>(std::make_shared<MainQueue>());
        seams.loginItem = std::make_shared<FakeLoginItem>();
        seams.termination = std::make_shared<FakeTerminationNotice>();
        recorder = std::make_unique<LinuxApp>(std::move(seams));
        recorder->app().launch(true);
    }
    void TearDown() override
    {
        // A recording still linked is stopped, and teardown waits up to 5 s for the latest audio
        // socket to close before the recorder is destroyed.
        if (recorder && recorder->app().state().recording.link) {
            recorder->app().stop();
            FakeSite::waitUntil([&] { return !audioSockets().empty() && !audioSockets().back().open; }, 5s);
        }
        recorder.reset();
    }

    App& app() { return recorder->app(); }
    std::shared_ptr<SessionStore> sessionStore()
    {
        // May be null before any session exists, which is why tests assert on it first.
        return SessionStoreAdapter::storeOf(app().state().recording.session);
    }
    // Every socket opened on this token's audio path, oldest first; each new recording adds one.
    std::vector<FakeSite::Socket> audioSockets() const { return site.sockets(audioPath(script.token)); }
    FakeSite::Socket audio(size_t index = 0) const { return audioSockets().at(index); }
    size_t binaryCount(size_t index = 0) const
    {
        const auto sockets = audioSockets();
        // Returns 0 while the socket at index does not exist yet, so a wait on the next
        // recording's socket can start polling before it opens.
        if (sockets.size() <= index) return 0;
        return static_cast<size_t>(std::count_if(sockets[index].frames.begin(), sockets[index].frames.end(),
                                                 [](const FakeSite::Frame& f) { return f.binary; }));
    }
    std::vector<std::string> texts(size_t index = 0) const
    {
        std::vector<std::string> found;
        // audio(index) uses at(), so asking for a socket that does not exist throws.
        for (const auto& frame : audio(index).frames)
            if (!frame.binary) found.push_back(frame.data);
        return found;
    }
    // The texts after the pre-roll's announcement, which comes first whenever audio was held until
    // the site was ready, as it is when capture starts before the ready arrives.
    std::vector<std::string> textsAfterAnnouncement(size_t index = 0) const
    {
        std::vector<std::string> found = texts(index);
        // Only the first text is dropped, and only if its type is preroll; a text that fails to
        // parse yields an empty value and is kept.
        if (!found.empty() && Json::str(Json::at(Json::parse(found[0]).value_or(Json::Value()), "type")) == "preroll")
            found.erase(found.begin());
        return found;
    }
    // Plays both sides: the call's tone from another process, and microphone bursts marked as this
    // process's own sound, so that the call audio leaves them out as it leaves out our playback.
    void playBothSides(double seconds)
    {
        // The call is a steady quiet tone; the microphone plays 0.6 s bursts with 0.9 s gaps at
        // ten times the call's amplitude.
        const std::string callFile =
            writeFloatFile("call.raw", sineFrames(kCallHz, 48000, 0.05f, static_cast<int>(seconds * 48000)));
        const std::string micFile = writeFloatFile("mic.raw", bursts(kMicHz, 0.5f, 0.6, 0.9, seconds));
        const std::string format = " --format=float32le --rate=48000 --channels=1 ";
        // Each round has its own client names, so playing() cannot be satisfied by a stream left
        // over from an earlier round.
        const std::string round = std::to_string(++playRounds);
        callPlayer = std::make_unique<BackgroundProcess>("pacat --playback --client-name=call-" + round +
                                                         " -d speaker" + format + callFile);
        micPlayer = std::make_unique<BackgroundProcess>(
            "PULSE_PROP='application.process.id=" + std::to_string(getpid()) + "' pacat --playback --client-name=mic-" +
            round + " -d " + micFeed() + format + micFile);
        // On a busy machine the players take a while to start: what a case hears begins when both play.
        ASSERT_TRUE(FakeSite::waitUntil([&] { return playing("call-" + round) && playing("mic-" + round); }, 10s));
    }
    static std::string micFeed()
    {
        const char* name = std::getenv("NORVEX_TEST_MIC_FEED");
        // The test environment can name another feed; otherwise mic_feed is used.
        return name ? name : "mic_feed";
    }
    // Waits until the held audio carries `span` of the microphone. The sound server delivers a
    // capture's first samples a while after it starts (a null sink first finishes the block it
    // renders, up to 2 s), so the held audio may begin with as much silence.
    void holdMicrophone(std::chrono::milliseconds span)
    {
        Mixer& mixer = *app().dependencies().mixer;
        // The time since the microphone's last delivery only grows until its first one.
        double sinceDelivery = mixer.silence().mic;
        ASSERT_TRUE(FakeSite::waitUntil(
            [&] {
                // exchange stores the new reading and returns the old one, so the wait ends the
                // first time the reading drops, which is when a delivery has happened.
                const double before = std::exchange(sinceDelivery, mixer.silence().mic);
                return sinceDelivery < before;
            },
            20s))
            << "the microphone delivered nothing";
        const PreRollBuffer& preRoll = *app().dependencies().preRoll;
        // Counting starts after the first delivery, so the silence held before it does not count
        // towards span.
        const std::int64_t from = preRoll.held().bytes;
        // The span in bytes: 2 s asks for twice PreRoll::bytesPerSecond() beyond the count at
        // start.
        const std::int64_t wanted = PreRoll::bytesPerSecond() * span.count() / 1000;
        ASSERT_TRUE(FakeSite::waitUntil([&] { return preRoll.held().bytes >= from + wanted; }, 20s));
    }
    // Starts a recording by hand and waits until the site has its socket.
    void startRecording(size_t socketsBefore = 0)
    {
        app().primary();
        // Callers that already have sockets pass their count, so the wait is for this start's new
        // socket.
        ASSERT_TRUE(FakeSite::waitUntil([&] { return audioSockets().size() > socketsBefore; }));
    }
    std::vector<bool> postedEdges(std::vector<std::int64_t>* times = nullptr) const
    {
        std::vector<bool> edges;
        for (const auto& request : site.requests("POST", "/api/live/" + script.token + "/mic-speech")) {
            const Json::Value body = Json::parse(request.body).value_or(Json::Value());
            for (const auto* event : Json::objects(Json::at(body, "events"))) {
                edges.push_back(Json::isTrue(Json::at(event, "speaking")));
                // An event with no readable time is recorded as 0.
                if (times) times->push_back(Json::integer(Json::at(event, "at")).value_or(0));
            }
        }
        return edges;
    }

    SessionScript script;
    FakeSite site;
    SiteAsOrigins origins{site.origin()};
    std::shared_ptr<SeamLog> seamLog = std::make_shared<SeamLog>();
    std::shared_ptr<FakeAppDesktop> desktop = std::make_shared<FakeAppDesktop>(seamLog);
    std::unique_ptr<LinuxApp> recorder;
    std::unique_ptr<BackgroundProcess> callPlayer;
    std::unique_ptr<BackgroundProcess> micPlayer;
    int playRounds = 0;
    LogTail log;
};

}  // namespace

TEST_F(AppRecording, AManualStartHandsOverWhatWasHeardUntilReadyThenGoesLive)
{
    scriptSession(site, script);
    // The greeting is set before the recording starts, so it is in place for the audio socket.
    site.greet(audioPath(script.token), "");
    // Both sides play before the start, so there is sound to hold before ready.
    playBothSides(14);
    startRecording();
    // Ready comes once the held audio carries more than a burst's period of the microphone, so an
    // edge is heard before it.
    ASSERT_NO_FATAL_FAILURE(holdMicrophone(2s));
    // Seconds held when ready is sent, which bounds the figure that the log reports for the
    // hand-over.
    const double heldAtReady = static_cast<double>(app().dependencies().preRoll->held().bytes) /
                               static_cast<double>(PreRoll::bytesPerSecond());
    site.sendText(audioPath(script.token), R"({"type":"ready"})");

    // A few seconds of live audio after the hand-over.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return texts().size() == 1; }, 10s));
    const auto announced = std::chrono::steady_clock::now();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return std::chrono::steady_clock::now() > announced + 5s; }, 10s));
    app().stop();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return !audio().open; }, 10s));

    // The session's own store follows it and hears of its end.
    ASSERT_TRUE(sessionStore());
    EXPECT_EQ(sessionStore()->info().token, script.token);
    EXPECT_EQ(sessionStore()->info().claim, script.claim);
    EXPECT_EQ(sessionStore()->rec(), Rec::ended);
    EXPECT_FALSE(site.requests("GET", "/api/live/" + script.token + "/events").empty());

    const auto starts = site.requests("POST", "/api/live/start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].header("X-Norvex-Claim"), "1");
    EXPECT_EQ(starts[0].header("Content-Type"), "application/json");
    // The fixture's secret store starts empty, so no key can be sent.
    EXPECT_FALSE(starts[0].hasHeader("Authorization")) << "no device key is stored";
    const Json::Value body = Json::parse(starts[0].body).value_or(Json::Value());
    EXPECT_EQ(Json::boolean(Json::at(body, "auto")), false);
    // rfind at position 0 is a prefix test: the title must begin with "Meeting · ".
    EXPECT_EQ(Json::str(Json::at(body, "title")).rfind("Meeting \u00b7 ", 0), 0u);
    EXPECT_FALSE(Json::str(Json::at(body, "timeZone")).empty());

    // The announcement: what was held and how old its oldest audio is.
    const FakeSite::Socket socket = audio();
    ASSERT_FALSE(socket.frames.empty());
    ASSERT_FALSE(socket.frames[0].binary);
    const Json::Value preroll = Json::parse(socket.frames[0].data).value_or(Json::Value());
    EXPECT_EQ(Json::str(Json::at(preroll, "type")), "preroll");
    const std::int64_t seconds = Json::integer(Json::at(preroll, "seconds")).value_or(-1);
    const std::int64_t agoMs = Json::integer(Json::at(preroll, "agoMs")).value_or(-1);
    const std::string lines = log.added();
    const size_t sending = lines.find("pre-roll: sending ");
    ASSERT_NE(sending, std::string::npos) << lines;
    double heldSeconds = 0;
    // 18 is the length of "pre-roll: sending "; from_chars reads the number after it and stops at
    // the first character that is not part of it.
    std::from_chars(lines.data() + sending + 18, lines.data() + lines.size(), heldSeconds);
    EXPECT_GE(heldSeconds, heldAtReady - 0.05);
    // Audio keeps arriving between the reading above and the app handling ready, so the held
    // figure may exceed heldAtReady by up to 0.6 s.
    EXPECT_LE(heldSeconds, heldAtReady + 0.6) << "ready came once " << heldAtReady << " s were held";
    // The announced seconds must be the ceiling of the held seconds within ±0.05: 2.97 s held
    // allows 3 (ceil 2.92) or 4 (ceil 3.02).
    EXPECT_TRUE(seconds == static_cast<std::int64_t>(std::ceil(heldSeconds - 0.05)) ||
                seconds == static_cast<std::int64_t>(std::ceil(heldSeconds + 0.05)))
        << seconds << " announced for " << heldSeconds << " s held";
    // The age of the oldest held audio may differ from the held duration by up to 300 ms.
    EXPECT_NEAR(static_cast<double>(agoMs), heldSeconds * 1000, 250 + 50) << "the age of the oldest held audio";

    // Held chunks of up to twelve frames, the first one full, then single frames; nothing repeated.
    std::vector<const FakeSite::Frame*> binary;
    // Index 0 is the announcement; any later text must be endStream and must be the last frame.
    for (size_t i = 1; i < socket.frames.size(); ++i) {
        const FakeSite::Frame& frame = socket.frames[i];
        if (frame.binary) {
            binary.push_back(&frame);
        } else {
            EXPECT_EQ(frame.data, R"({"type":"endStream"})");
            EXPECT_EQ(i, socket.frames.size() - 1) << "nothing follows the end of the stream";
        }
    }
    ASSERT_FALSE(binary.empty());
    EXPECT_EQ(binary[0]->data.size(), kChunkBytes);
    // Index of the last message longer than one frame. Messages up to it count as held audio, and
    // later ones as live.
    size_t lastChunk = 0;
    for (size_t i = 0; i < binary.size(); ++i) {
        ASSERT_EQ(binary[i]->data.size() % kFrameBytes, 0u) << "message " << i;
        ASSERT_LE(binary[i]->data.size(), kChunkBytes) << "message " << i;
        if (binary[i]->data.size() > kFrameBytes) lastChunk = i;
    }
    std::string held;
    std::string live;
    std::string previous;
    size_t repeats = 0;
    for (size_t i = 0; i < binary.size(); ++i) {
        const std::string& data = binary[i]->data;
        (i <= lastChunk ? held : live) += data;
        // Consecutive frames are compared across message boundaries; all-zero frames are not
        // counted, since silence repeats legitimately.
        for (size_t at = 0; at < data.size(); at += kFrameBytes) {
            const std::string unit = data.substr(at, kFrameBytes);
            if (unit == previous && unit.find_first_not_of('\0') != std::string::npos) ++repeats;
            previous = unit;
        }
    }
    EXPECT_EQ(repeats, 0u) << "no frame twice";
    // At 48000 bytes a second, everything held may be short by at most one frame.
    EXPECT_GE(held.size(), static_cast<size_t>(heldSeconds * 48000) - kFrameBytes);
    EXPECT_GT(live.size(), 2 * 48000u) << "live frames after the hand-over";

    const auto heldAudio = pcm16ToFloat(held);
    const auto liveAudio = pcm16ToFloat(live);
    EXPECT_GT(loudestTone(heldAudio, kCallHz), 0.02) << "the call in the held audio";
    EXPECT_GT(loudestTone(heldAudio, kMicHz), 0.1) << "the microphone in the held audio";
    EXPECT_GT(loudestTone(liveAudio, kCallHz), 0.02) << "the call in the live audio";
    EXPECT_GT(loudestTone(liveAudio, kMicHz), 0.1) << "the microphone in the live audio";

    // The owner's edges: held ones included, posted after the site was ready, in order.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return postedEdges().size() >= 4; }, 5s));
    std::vector<std::int64_t> times;
    const auto edges = postedEdges(&times);
    for (size_t i = 0; i < edges.size(); ++i) {
        // Even positions are starts and odd ones ends, and the first edge is a start.
        EXPECT_EQ(edges[i], i % 2 == 0) << "starts and ends alternate, from a start";
        if (i > 0) {
            EXPECT_GT(times[i], times[i - 1]);
        }
    }
    const auto posts = site.requests("POST", "/api/live/" + script.token + "/mic-speech");
    EXPECT_GT(posts.front().arrival, socket.frames[0].arrival) << "nothing is posted before the site is ready";
    // Turns the announcement's steady-clock arrival into epoch milliseconds by subtracting its age
    // from the system clock's now. If it arrived 9 s ago, readyAt is now minus 9000 ms.
    const auto readyAt = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch() -
                             (std::chrono::steady_clock::now() - socket.frames[0].arrival))
                             .count();
    // The first edge's time is before ready, so it was heard while audio was held.
    EXPECT_LT(times.front(), readyAt) << "edges heard before ready were held and handed over";
}

TEST_F(AppRecording, PauseAndResumeFromTheMenuAndThePageThenStop)
{
    scriptSession(site, script);
    playBothSides(14);
    startRecording();
    // Twelve binary messages show that audio is flowing before the pause.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return binaryCount() >= 12; }, 10s));

    // Binary frames that arrived strictly between the two instants.
    const auto framesAfter = [&](std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
        size_t count = 0;
        for (const auto& frame : audio().frames) count += frame.binary && frame.arrival > from && frame.arrival < to;
        return count;
    };
    app().pause(false);
    ASSERT_TRUE(FakeSite::waitUntil([&] { return textsAfterAnnouncement().size() == 1; }));
    // The arrival of the pause text, the last frame sent before the pause.
    const auto pausedAt = audio().frames.back().arrival;
    ASSERT_TRUE(FakeSite::waitUntil([&] { return std::chrono::steady_clock::now() > pausedAt + 1s; }));
    app().resume(false);
    ASSERT_TRUE(FakeSite::waitUntil([&] { return textsAfterAnnouncement().size() == 2; }));
    const auto resumedAt = std::chrono::steady_clock::now();
    EXPECT_EQ(framesAfter(pausedAt, resumedAt), 0u) << "nothing is sent while paused";
    const size_t before = binaryCount();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return binaryCount() >= before + 12; }, 10s));

    // The pause now comes from the page over the socket instead of the menu.
    site.sendText(audioPath(script.token), R"({"type":"pause"})");
    ASSERT_TRUE(FakeSite::waitUntil([&] { return app().state().recording.paused; }));
    const auto pagePausedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return std::chrono::steady_clock::now() > pagePausedAt + 1s; }));
    site.sendText(audioPath(script.token), R"({"type":"resume"})");
    ASSERT_TRUE(FakeSite::waitUntil([&] { return !app().state().recording.paused; }));
    // Frames within 200 ms of the page's pause are not counted, since the pause reaches the app
    // after the site sends it.
    EXPECT_EQ(framesAfter(pagePausedAt + 200ms, std::chrono::steady_clock::now()), 0u);
    const size_t resumed = binaryCount();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return binaryCount() >= resumed + 12; }, 10s));

    app().stop();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return !audio().open; }, 10s));
    const FakeSite::Socket socket = audio();
    // Only the menu's pause and resume are sent, followed by the end of the stream.
    EXPECT_EQ(textsAfterAnnouncement(),
              (std::vector<std::string>{R"({"type":"pause"})", R"({"type":"resume"})", R"({"type":"endStream"})"}))
        << "the page's own pause and resume are not sent back";
    EXPECT_FALSE(socket.frames.back().binary) << "no frame after the end of the stream";
    // 1000 is the normal WebSocket close.
    EXPECT_EQ(socket.closeCode, 1000);
    const std::string lines = log.added();
    for (const char* line : {"paused\n", "resumed\n", "paused from the page\n", "resumed from the page\n"})
        EXPECT_NE(lines.find(line), std::string::npos) << line;
}

TEST_F(AppRecording, StopSoonAfterAReadyThatFoundTwentySecondsHeldSendsThemAllFirst)
{
    // Ready is held back for 20 s, so about twenty seconds of audio are held when it comes;
    // nothing is played, so they hold whatever the server captures.
    script.readyAfter = 20s;
    scriptSession(site, script);
    startRecording();
    // The longer wait covers the 20 s before the announcement.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return texts().size() == 1; }, 30s));
    const auto announced = std::chrono::steady_clock::now();
    // The stop comes 500 ms after the announcement, while the held audio is still being sent.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return std::chrono::steady_clock::now() > announced + 500ms; }));
    app().stop();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return !audio().open; }, 10s));

    const FakeSite::Socket socket = audio();
    const Json::Value preroll = Json::parse(socket.frames[0].data).value_or(Json::Value());
    const std::int64_t announcedSeconds = Json::integer(Json::at(preroll, "seconds")).value_or(0);
    EXPECT_GE(announcedSeconds, 19);
    size_t bytes = 0;
    for (const auto& frame : socket.frames)
        if (frame.binary) bytes += frame.data.size();
    // At 48000 bytes a second, the bytes sent must cover all but one of the announced seconds
    // before endStream.
    EXPECT_GE(bytes, static_cast<size_t>(announcedSeconds - 1) * 48000) << "all held audio before the end";
    EXPECT_EQ(socket.frames.back().data, R"({"type":"endStream"})");
    EXPECT_EQ(log.added().find("pre-roll: discarded"), std::string::npos);
}

TEST_F(AppRecording, ASiteThatDropsTheSocketEndsTheRecordingOnceAndTheNextStartWorks)
{
    // The same drop runs twice on one app: once while live and once while held audio is still
    // going out.
    for (const bool midHandOver : {false, true}) {
        SCOPED_TRACE(midHandOver ? "during the hand-over" : "while live");
        // A new tail for each pass, so each pass counts only its own log lines.
        LogTail tail;
        script.readyAfter = midHandOver ? 4s : 0s;
        scriptSession(site, script);
        playBothSides(12);
        // Counts from earlier passes, so the checks below look only at this pass's socket and
        // posts.
        const size_t socketsBefore = audioSockets().size();
        const size_t edgesBefore = postedEdges().size();
        startRecording(socketsBefore);
        // Live: long enough for two of the microphone's bursts; during the hand-over: its first chunk.
        ASSERT_TRUE(FakeSite::waitUntil([&] { return binaryCount(socketsBefore) >= (midHandOver ? 1u : 50u); }, 15s));
        site.dropSockets(audioPath(script.token));
        ASSERT_TRUE(FakeSite::waitUntil([&] { return !app().state().recording.link; }, 10s));
        // The record streams this process opened are gone, so capture has stopped as well.
        ASSERT_TRUE(FakeSite::waitUntil([&] { return ownSourceOutputs() == 0; }, 10s)) << "our record streams end";

        EXPECT_EQ(app().state().recording.note, std::optional<std::string>(kConnectionLostNote));
        ASSERT_TRUE(sessionStore());
        EXPECT_EQ(sessionStore()->rec(), Rec::ended);
        const std::string lines = tail.added();
        // The close is handled once even though the drop ends the recording.
        EXPECT_EQ(occurrences(lines, "session socket closed: "), 1u) << lines;
        if (midHandOver) {
            EXPECT_NE(lines.find("pre-roll: discarded "), std::string::npos) << lines;
        }
        EXPECT_TRUE(FakeSite::waitUntil([&] { return postedEdges().size() > edgesBefore; }, 5s))
            << "the edges heard are posted";
    }
    // After both drops, a start with an immediate ready must record again.
    script.readyAfter = 0s;
    scriptSession(site, script);
    const size_t socketsBefore = audioSockets().size();
    startRecording(socketsBefore);
    EXPECT_TRUE(FakeSite::waitUntil([&] { return binaryCount(socketsBefore) >= 12; }, 10s))
        << "a new recording after the drops";
}

TEST_F(AppRecording, PollsThatTrickleHoldBackNoRequestTheRecordingDependsOn)
{
    scriptSession(site, script);
    // Every poll answers a byte at a time and is not done within the test.
    const std::string polls[] = {"/api/me",
                                 "/api/device",
                                 "/api/live/" + script.token + "/show",
                                 "/api/live/" + script.token + "/voice",
                                 "/api/runs/" + script.token + "/meeting",
                                 "/api/runs/" + script.token + "/chat"};
    // Each poll endpoint answers slowly enough that the request stays open for the whole test.
    for (const std::string& path : polls)
        site.reply("GET", path, FakeSite::Reply::trickling(std::string(1000, ' '), 500ms));
    const auto pollsArrived = [&] {
        size_t count = 0;
        for (const std::string& path : polls) count += site.requests("GET", path).size();
        return count;
    };
    playBothSides(30);
    startRecording();

    // Polls on the app's own HTTP client, as many as it has connections and more.
    const std::shared_ptr<HttpClient> http = sessionStore()->api().connection->http;
    // Eight polls cycle through the six paths (i % 6), so two paths get two requests; the 60 s
    // timeout keeps them all pending.
    for (int i = 0; i < 8; ++i) {
        HttpRequest poll;
        poll.url = site.origin() + polls[i % std::size(polls)];
        poll.timeout = 60s;
        http->send(std::move(poll), [](HttpResult) {});
    }
    // Six arrivals show that the polls are in flight and holding connections.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return pollsArrived() >= 6; }));

    const size_t edgesBefore = postedEdges().size();
    // A new post of the owner's speech still goes out while the polls are pending.
    EXPECT_TRUE(FakeSite::waitUntil([&] { return postedEdges().size() > edgesBefore; }, 10s)) << "owner speech";
    app().discardSession();
    EXPECT_TRUE(FakeSite::waitUntil(
        [&] { return !site.requests("POST", "/api/live/" + script.token + "/discard").empty(); }, 10s))
        << "the discard";
    const size_t socketsBefore = audioSockets().size();
    // A new start after the discard still opens an audio socket.
    app().primary();
    EXPECT_TRUE(FakeSite::waitUntil([&] { return audioSockets().size() > socketsBefore; }, 10s)) << "the next start";
}

TEST_F(AppRecording, ANewDefaultMicrophoneRestartsCaptureOnceWithoutAGap)
{
    scriptSession(site, script);
    playBothSides(12);
    startRecording();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return binaryCount() >= 25; }, 10s));

    const std::string original = "virtual_mic";
    // A second microphone (a monitor would be no microphone at all).
    const std::string second =
        runCommand("pactl load-module module-remap-source master=" + micFeed() + ".monitor source_name=second_mic")
            .output;
    ASSERT_FALSE(second.empty());
    ASSERT_EQ(runCommand("pactl set-default-source second_mic").status, 0);
    // The new default source must lead to a logged capture restart.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return log.added().find("capture restart: ") != std::string::npos; }, 10s));
    const size_t afterRestart = binaryCount();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return binaryCount() >= afterRestart + 25; }, 10s));
    EXPECT_TRUE(app().state().capture.mic) << "recorded from the new microphone";
    app().stop();
    // The original default is restored and the extra source removed after the stop, so later tests
    // find the setup they expect.
    runCommand("pactl set-default-source " + original);
    runCommand("pactl unload-module " + second);
    ASSERT_TRUE(FakeSite::waitUntil([&] { return !audio().open; }, 10s));

    // The change is handled by exactly one restart.
    EXPECT_EQ(occurrences(log.added(), "capture restart: the audio devices changed\n"), 1u) << log.added();
    // Finds the longest pause between consecutive binary frames over the whole recording, the
    // restart included.
    std::optional<std::chrono::steady_clock::time_point> last;
    std::chrono::milliseconds longestGap{0};
    for (const auto& frame : audio().frames) {
        if (!frame.binary) continue;
        if (last)
            longestGap =
                std::max(longestGap, std::chrono::duration_cast<std::chrono::milliseconds>(frame.arrival - *last));
        last = frame.arrival;
    }
    EXPECT_LT(longestGap, 1500ms) << "the frames keep coming over the restart";
}

// With its only microphone gone the server makes the speaker's monitor the default source; the
// microphone side must not carry the call a second time, and takes the microphone once it is back.
TEST_F(AppRecording, AMonitorIsNeverTakenAsTheMicrophoneAndAMicrophoneThatComesBackIs)
{
    // Forty seconds of sound cover the removal and the microphone's return.
    scriptSession(site, script);
    playBothSides(40);
    startRecording();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return binaryCount() >= 25; }, 10s));
    Mixer& mixer = *app().dependencies().mixer;

    // Restarts counted from here, so only those caused by the removal are awaited.
    const size_t restartsAtStart = occurrences(log.added(), "capture restart: ");
    MicrophoneRemoved gone(micFeed());
    ASSERT_TRUE(gone.removed());
    // With the microphone gone, the server's default source is the speaker's monitor.
    ASSERT_EQ(runCommand("pactl get-default-source").output, "speaker.monitor\n");
    // The restart must complete with the call side still running.
    ASSERT_TRUE(FakeSite::waitUntil(
        [&] { return occurrences(log.added(), "capture restart: ") > restartsAtStart && app().state().capture.tap; },
        10s));
    EXPECT_FALSE(app().state().capture.mic) << "no microphone is recorded";
    EXPECT_EQ(app().state().capture.micState, MicState::waiting());
    // The note tells the user the recording goes on without the microphone.
    EXPECT_EQ(app().state().recording.note, "Recording without " + std::string(kMicrophoneRefused));
    EXPECT_NE(log.added().find("microphone: PulseAudio has no microphone (the default source speaker.monitor is an "
                               "output's monitor)\n"),
              std::string::npos)
        << log.added();
    // Long enough for the monitor's first samples, had it been taken.
    const size_t whileGone = binaryCount();
    // Forty more binary messages allow time for the monitor's first samples to appear on the
    // microphone side, had it been taken.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return binaryCount() >= whileGone + 40; }, 10s)) << "the call side records";
    // The microphone side stays silent while the call side keeps delivering.
    EXPECT_GT(mixer.silence().mic, 3.0) << "the microphone side delivers nothing";
    EXPECT_LT(mixer.silence().call, 1.0);

    const size_t restartsBefore = occurrences(log.added(), "capture restart: ");
    gone.addBack();
    // Putting the microphone back must lead to another restart that takes it.
    ASSERT_TRUE(FakeSite::waitUntil(
        [&] { return occurrences(log.added(), "capture restart: ") > restartsBefore && app().state().capture.mic; },
        15s))
        << "the microphone is taken again";
    // The note is cleared once the microphone records again.
    EXPECT_FALSE(app().state().recording.note);
    // Waits until the microphone's samples actually reach the mixer.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return mixer.silence().mic < 0.5; }, 10s));
    const size_t back = binaryCount();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return binaryCount() >= back + 40; }, 10s));
    std::string heard;
    const auto socket = audio();
    size_t index = 0;
    // index counts binary messages only, as binaryCount does, so the audio collected starts at the
    // first message after the microphone came back.
    for (const auto& frame : socket.frames) {
        if (!frame.binary) continue;
        if (index++ >= back) heard += frame.data;
    }
    EXPECT_GT(loudestTone(pcm16ToFloat(heard), kMicHz), 0.1) << "the microphone in the recording again";
}
