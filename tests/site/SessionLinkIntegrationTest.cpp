/*
 * Integration tests for SessionLink against FakeSite's WebSocket endpoint, using Qt sockets, a
 * SerialQueue for link work and a MainQueue for callbacks. Callbacks run off the test thread, so
 * the fixture records each one as a string under a mutex, and tests poll with waitUntil; heard,
 * heardStart and heardSoFar read that list. openAndWaitUntilReady opens a socket, has the site
 * send the ready message and waits for onReady, which the tests need before checking traffic.
 * frame and indexOf put an index into each audio frame so that order and loss can be checked on
 * the site's side.
 */
#include "platform/net/qt/QtWebSocket.h"
#include "site/SessionLink.h"
#include "support/FakeSite.h"
#include "support/ScopedOrigin.h"
#include "support/TestToken.h"
#include "util/ProcessConstants.h"
#include "util/SerialQueue.h"
#include "util/ThreadScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>

using namespace norvex;
using norvex::test::kToken;
using test::FakeSite;

namespace {

const std::string kAudio = "/api/live/" + kToken + "/audio";

// The head of a final text frame as a server writes it (unmasked), announcing `payloadBytes`.
std::string textFrameHead(std::uint64_t payloadBytes)
{
    // 0x81 marks a final text frame. A length below 126 fits in the second byte; below 65536 it is
    // 126 plus two big-endian bytes, otherwise 127 plus eight. For example, 300 gives 81 7E 01 2C.
    // No mask bit is set, as server frames are unmasked.
    std::string head = "\x81";
    if (payloadBytes < 126) return head + static_cast<char>(payloadBytes);
    const int lengthBytes = payloadBytes < 65536 ? 2 : 8;
    head += static_cast<char>(lengthBytes == 2 ? 126 : 127);
    for (int i = lengthBytes - 1; i >= 0; --i) head += static_cast<char>((payloadBytes >> (8 * i)) & 0xFF);
    return head;
}

class SessionLinkIntegration : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(site.origin().empty());
        makeLink();
    }

    void makeLink()
    {
        // Each call replaces the link and installs the recording callbacks; the assertion only
        // leaves this helper, so callers may continue after it fails.
        link = SessionLink::make(site.origin() + "/r/" + kToken,
                                 {std::make_shared<QtWebSocketFactory>(), queue, main, [] { return true; }});
        ASSERT_TRUE(link);
        link->onReady = [this] { note("ready"); };
        link->onEnded = [this](const std::string& why, bool lost) { note("ended:" + why + (lost ? " (lost)" : "")); };
        link->onControl = [this](const std::string& kind) { note("control:" + kind); };
        link->onVoice = [this](const SessionLink::VoiceEvent& event) {
            note("voice:" + std::to_string(event.audio.size()) + "@" + std::to_string(event.sampleRateHz));
        };
    }

    void note(const std::string& what)
    {
        std::lock_guard<std::mutex> guard(mutex);
        calls.push_back(what);
    }
    bool heard(const std::string& what)
    {
        std::lock_guard<std::mutex> guard(mutex);
        return std::find(calls.begin(), calls.end(), what) != calls.end();
    }
    // The frames come from the newest socket on the audio path, or an empty list before any socket
    // exists.
    std::vector<FakeSite::Frame> frames()
    {
        const auto sockets = site.sockets(kAudio);
        return sockets.empty() ? std::vector<FakeSite::Frame>{} : sockets.back().frames;
    }
    bool heardStart(const std::string& start)
    {
        std::lock_guard<std::mutex> guard(mutex);
        // rfind with position 0 is a prefix test on each recorded call.
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(start, 0) == 0; });
    }
    std::string heardSoFar()
    {
        std::lock_guard<std::mutex> guard(mutex);
        std::string all;
        for (const std::string& call : calls) all += call + "\n";
        return all;
    }
    void openAndWaitUntilReady()
    {
        const size_t before = site.sockets(kAudio).size();
        link->open();
        ASSERT_TRUE(FakeSite::waitUntil([&] { return site.sockets(kAudio).size() == before + 1; }));
        site.sendText(kAudio, R"({"type":"ready"})");
        ASSERT_TRUE(FakeSite::waitUntil([&] { return heard("ready"); }));
    }
    static Bytes frame(std::uint32_t index)
    {
        // A frame is 3840 bytes filled with index times 7 cut to a byte, with the index written
        // little-endian into the first four bytes. For example, 300 starts 2C 01 00 00, and
        // indexOf reads it back.
        Bytes bytes(3840, static_cast<std::uint8_t>(index * 7));
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(index >> (8 * i));
        return bytes;
    }
    static std::uint32_t indexOf(const std::string& data)
    {
        std::uint32_t index = 0;
        for (int i = 0; i < 4; ++i) index |= std::uint32_t(static_cast<std::uint8_t>(data[i])) << (8 * i);
        return index;
    }

    FakeSite site;
    test::ScopedOrigin known{site.origin()};
    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("norvex.link");
    std::shared_ptr<MainQueue> main = std::make_shared<MainQueue>();
    std::shared_ptr<SessionLink> link;
    std::mutex mutex;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(SessionLinkIntegration, CarriesHeldThenLiveAudioInOrderAndByteExact)
{
    link->open();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return site.sockets(kAudio).size() == 1; }));
    // The socket path carries the play and phones query.
    EXPECT_EQ(site.sockets(kAudio)[0].target, kAudio + "?play=1&phones=1");
    // Frame 999 is sent before ready; syncing the queue lets the link handle it, and it does not
    // appear among the received frames.
    link->send(frame(999));
    queue->sync([] {});

    std::vector<bool> outcomes;
    link->onReady = [&] {
        // Inside onReady the preroll announcement and two 48000-byte buffered blocks are queued,
        // and they go out before any live frame.
        link->announce(2, 1500);
        for (std::uint32_t i = 0; i < 2; ++i)
            link->sendBuffered(Bytes(48000, static_cast<std::uint8_t>(0xA0 + i)), [&](bool ok) {
                std::lock_guard<std::mutex> guard(mutex);
                outcomes.push_back(ok);
            });
        note("ready");
    };
    site.sendText(kAudio, R"({"type":"ready"})");
    ASSERT_TRUE(FakeSite::waitUntil([&] { return heard("ready"); }));
    for (std::uint32_t i = 0; i < 20; ++i) {
        link->send(frame(i));
        // One frame at a time, as the mixer's 80 ms clock would hand them over.
        ASSERT_TRUE(FakeSite::waitUntil([&] { return frames().size() == 4 + i; }));
    }
    const auto received = frames();
    // Twenty-three frames: the preroll text, the two buffered blocks and the 20 live frames, with
    // each live frame waited for so that it is counted as the fourth plus i.
    ASSERT_EQ(received.size(), 23u);
    EXPECT_EQ(received[0].data, R"({"type":"preroll","seconds":2,"agoMs":1500})");
    EXPECT_FALSE(received[0].binary);
    EXPECT_EQ(received[1].data, std::string(48000, '\xA0'));
    EXPECT_EQ(received[2].data, std::string(48000, '\xA1'));
    for (std::uint32_t i = 0; i < 20; ++i) {
        const Bytes expected = frame(i);
        EXPECT_TRUE(received[3 + i].binary);
        EXPECT_EQ(received[3 + i].data, std::string(expected.begin(), expected.end())) << i;
    }
    std::lock_guard<std::mutex> guard(mutex);
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
}

TEST_F(SessionLinkIntegration, DropsFramesBehindASlowReaderAndRecovers)
{
    openAndWaitUntilReady();
    site.pauseReading();
    // With reading paused, 8000 frames of 3840 bytes, about 30.7 MB, are sent; each sync ensures
    // the link has handled its frame.
    constexpr std::uint32_t kFrames = 8000;
    for (std::uint32_t i = 0; i < kFrames; ++i) {
        link->send(frame(i));
        queue->sync([] {});
    }
    site.resumeReading();
    // Whatever was in flight arrives; then a new frame goes out again.
    std::uint32_t next = kFrames;
    // Sending continues until a frame numbered past the first batch arrives, which shows the link
    // sends again after the backlog cleared.
    ASSERT_TRUE(FakeSite::waitUntil([&] {
        link->send(frame(next++));
        queue->sync([] {});
        const auto received = frames();
        return !received.empty() && indexOf(received.back().data) >= kFrames;
    }));
    const auto received = frames();
    // Fewer frames than sent must arrive, and indices must strictly increase: dropped, never
    // reordered or repeated.
    EXPECT_LT(received.size(), size_t(kFrames));
    std::printf("slow reader: %zu of %u frames arrived\n", received.size(), kFrames);
    std::uint32_t previous = 0;
    for (size_t i = 0; i < received.size(); ++i) {
        const std::uint32_t index = indexOf(received[i].data);
        if (i > 0) {
            EXPECT_GT(index, previous) << "frames arrive in order, each once";
        }
        previous = index;
    }
}

TEST_F(SessionLinkIntegration, ControlAndVoiceMessagesGoBothWays)
{
    openAndWaitUntilReady();
    // A control kind goes out as a JSON text with that type. The site's resume is reported as a
    // control, and the bot output chunk is reported as voice with 4 bytes at 24000 Hz.
    link->control("pause");
    site.sendText(kAudio, R"({"type":"resume"})");
    site.sendText(kAudio, R"({"trigger":"realtime_audio.bot_output","data":{"chunk":"AAECAw==","sample_rate":24000}})");
    ASSERT_TRUE(FakeSite::waitUntil([&] { return heard("control:resume") && heard("voice:4@24000"); }));
    ASSERT_TRUE(FakeSite::waitUntil([&] { return !frames().empty(); }));
    EXPECT_EQ(frames()[0].data, R"({"type":"pause"})");
}

TEST_F(SessionLinkIntegration, EndOfStreamAndTheCloseGoOutAfterTheLinkIsReleased)
{
    openAndWaitUntilReady();
    std::weak_ptr<SessionLink> weak = link;
    // After finish and release, the link still sends endStream as the last frame and closes with
    // 1000. The link object is then freed.
    link->finish();
    link.reset();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return !site.sockets(kAudio)[0].open; }));
    const FakeSite::Socket socket = site.sockets(kAudio)[0];
    EXPECT_EQ(socket.closeCode, 1000);
    ASSERT_FALSE(socket.frames.empty());
    EXPECT_EQ(socket.frames.back().data, R"({"type":"endStream"})");
    EXPECT_TRUE(FakeSite::waitUntil([&] { return weak.expired(); }));
}

TEST_F(SessionLinkIntegration, ASiteCloseEndsTheLinkOnce)
{
    openAndWaitUntilReady();
    // A site close with code 4000 reports its reason, not marked lost; the later finish adds no
    // second end report.
    site.closeSockets(kAudio, 4000, "Session is over");
    ASSERT_TRUE(FakeSite::waitUntil([&] { return heard("ended:Session is over"); }));
    std::weak_ptr<SessionLink> weak = link;
    link->finish();
    link.reset();
    // Once the link is gone nothing more can be reported.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return weak.expired(); }));
    std::lock_guard<std::mutex> guard(mutex);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("ended:", 0) == 0; }),
              1);
}

TEST_F(SessionLinkIntegration, ASocketThatDropsIsLostButASiteCloseIsNot)
{
    openAndWaitUntilReady();
    site.dropSockets(kAudio);
    ASSERT_TRUE(FakeSite::waitUntil([&] { return heard("ended:The session ended. (lost)"); }));

    // After a dropped socket is reported as lost, a fresh link on the same path works. A site
    // closure with 1000 and no reason then reports the default text, not marked lost.
    link = SessionLink::make(site.origin() + "/r/" + kToken,
                             {std::make_shared<QtWebSocketFactory>(), queue, main, [] { return true; }});
    link->onReady = [this] { note("ready again"); };
    link->onEnded = [this](const std::string& why, bool lost) { note("ended again:" + why + (lost ? " (lost)" : "")); };
    link->open();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return site.sockets(kAudio).size() == 2; }));
    site.sendText(kAudio, R"({"type":"ready"})");
    ASSERT_TRUE(FakeSite::waitUntil([&] { return heard("ready again"); }));
    // The site's own end with nothing but a normal closure.
    site.closeSockets(kAudio, 1000, "");
    ASSERT_TRUE(FakeSite::waitUntil([&] { return heard("ended again:The session ended."); }));
}

// The site's messages are small: one of many megabytes ends the socket before the link has taken
// it in, as a lost connection, whether it comes in one frame or in many; a frame that only announces
// as much ends it at once, without waiting for what it announced.
TEST_F(SessionLinkIntegration, AnOversizedMessageEndsTheLinkAsLost)
{
    // The message carries 8 MiB of padding. The third case announces 64 MiB in the frame head but
    // sends only seven payload bytes.
    const std::string oversized = R"({"type":"voice_cut","pad":")" + std::string(8 << 20, 'x') + R"("})";
    const struct {
        const char* name;
        std::function<void()> send;
    } cases[] = {
        {"in many frames", [&] { site.sendText(kAudio, oversized); }},
        {"in one frame", [&] { site.sendTextInOneFrame(kAudio, oversized); }},
        {"announced by a frame's head", [&] { site.sendRawBytes(kAudio, textFrameHead(64 << 20) + R"({"type")"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a new link and clears the records, so the checks see only that case.
        makeLink();
        openAndWaitUntilReady();
        c.send();
        ASSERT_TRUE(FakeSite::waitUntil([&] { return heardStart("ended:"); }));
        EXPECT_TRUE(heard("ended:The session ended. (lost)")) << heardSoFar();
        EXPECT_FALSE(heardStart("voice:"));
        EXPECT_TRUE(FakeSite::waitUntil([&] { return !site.sockets(kAudio).back().open; }));
        std::lock_guard<std::mutex> guard(mutex);
        calls.clear();
    }
}

// Qt closes a socket whose text is not UTF-8 (close code 1007): the connection broke, and the site
// did not end the session.
TEST_F(SessionLinkIntegration, TextThatIsNotUtf8EndsTheLinkAsLost)
{
    openAndWaitUntilReady();
    const std::string notUtf8 = "{\"type\":\"warning\",\"text\":\"\xff\xfe\"}";
    // The frame head announces the exact length of the invalid text, so the socket receives one
    // complete frame.
    site.sendRawBytes(kAudio, textFrameHead(notUtf8.size()) + notUtf8);
    ASSERT_TRUE(FakeSite::waitUntil([&] { return heardStart("ended:"); }));
    EXPECT_TRUE(heard("ended:The session ended. (lost)")) << heardSoFar();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return !site.sockets(kAudio).back().open; }));
    EXPECT_EQ(site.sockets(kAudio).back().closeCode, 1007);
}

TEST(SessionLinkFailure, ASocketThatCannotConnectEndsOnce)
{
    // A site that has gone away: its port refuses connections.
    std::string origin;
    {
        // The site is destroyed at the end of this block, so its origin no longer accepts
        // connections.
        FakeSite gone;
        origin = gone.origin();
    }
    test::ScopedOrigin known{origin};
    auto queue = std::make_shared<SerialQueue>("norvex.link");
    std::mutex mutex;
    std::vector<std::string> ended;
    // No main queue callback or check function is given here, unlike the fixture.
    auto link = SessionLink::make(origin + "/r/" + kToken,
                                  {std::make_shared<QtWebSocketFactory>(), queue, std::make_shared<MainQueue>(), {}});
    ASSERT_TRUE(link);
    link->onEnded = [&](const std::string& why, bool lost) {
        std::lock_guard<std::mutex> guard(mutex);
        ended.push_back(why + (lost ? " (lost)" : ""));
    };
    link->open();
    ASSERT_TRUE(FakeSite::waitUntil([&] {
        std::lock_guard<std::mutex> guard(mutex);
        return !ended.empty();
    }));
    std::weak_ptr<SessionLink> weak = link;
    link->finish();
    link.reset();
    ASSERT_TRUE(FakeSite::waitUntil([&] { return weak.expired(); }));
    std::lock_guard<std::mutex> guard(mutex);
    // A socket that never connected reports exactly one end, with the default text and not marked
    // lost, and the later finish adds nothing.
    EXPECT_EQ(ended, std::vector<std::string>{"The session ended."});
}
