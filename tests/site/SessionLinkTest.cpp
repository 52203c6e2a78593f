/*
 * Tests SessionLink by driving it through a fake socket factory and two manual schedulers that
 * share one virtual time. The fixture builds a link for the first known origin, records each
 * main-thread callback as a text in call order, and opens it. Each step that feeds a site message
 * or a frame then runs the time until idle, so work queued on both schedulers has landed before
 * the checks. The tests cover which pages are accepted, the socket addresses, flow control of live
 * frames, routing of site messages and voice events, and how the link ends and is released.
 */
#include "site/SessionLink.h"
#include "support/FakeWebSocket.h"
#include "support/LogFileText.h"
#include "support/ManualScheduler.h"
#include "support/TestToken.h"
#include "util/ProcessConstants.h"
#include "util/ShortText.h"

#include <gtest/gtest.h>

using namespace norvex;
using norvex::test::kToken;
using test::FakeWebSocket;
using Kind = SessionLink::VoiceEvent::Kind;

namespace {

// Owns the fake environment and the link under test; calls and voice collect everything the link
// reports, so tests compare whole sequences rather than single values.
struct LinkFixture {
    // Both schedulers run on this one clock, so runUntilIdle and advance move the link's queue and
    // the main thread together.
    std::shared_ptr<test::VirtualTime> time = std::make_shared<test::VirtualTime>();
    std::shared_ptr<test::ManualScheduler> main = std::make_shared<test::ManualScheduler>(time, "main");
    std::shared_ptr<test::ManualScheduler> queue = std::make_shared<test::ManualScheduler>(time, "norvex.link");
    std::shared_ptr<test::FakeWebSocketFactory> sockets = std::make_shared<test::FakeWebSocketFactory>();
    // Read by the lambda in deps each time it is called, so a change made after construction is
    // seen by links made later.
    bool headphones = false;
    std::shared_ptr<SessionLink> link;
    std::vector<std::string> calls;  // main-thread callbacks, in order
    std::vector<SessionLink::VoiceEvent> voice;

    // Hands out the same fakes on every call, so extra links made by a test share sockets,
    // schedulers and time with the fixture's link.
    SessionLink::Dependencies deps()
    {
        return {sockets, queue, main, [this] { return headphones; }};
    }

    LinkFixture()
    {
        // The page is the first known origin, then /r/, then the test token, which is the accepted
        // form.
        link = SessionLink::make(ORIGINS[0] + "/r/" + kToken, deps());
        link->onEnded = [this](const std::string& why, bool lost) {
            calls.push_back("ended:" + why + (lost ? " (lost)" : ""));
        };
        link->onWarning = [this](const std::string& text) { calls.push_back("warning:" + text); };
        link->onBot = [this](const std::string& bot) { calls.push_back("bot:" + bot); };
        link->onControl = [this](const std::string& kind) { calls.push_back("control:" + kind); };
        link->onReady = [this] { calls.push_back("ready"); };
        link->onVoice = [this](const SessionLink::VoiceEvent& event) { voice.push_back(event); };
        link->open();
        // Running until idle after open means the audio socket exists before any test reads
        // socket().
        time->runUntilIdle();
    }

    FakeWebSocket::Record& socket() { return sockets->latest(); }
    void siteSays(const std::string& text)
    {
        // Delivers the text as if the site sent it, then runs until idle so the link's handling
        // and its main-thread callbacks have all finished.
        sockets->text(text);
        time->runUntilIdle();
    }
    void sendFrame(std::uint8_t tag)
    {
        // Every byte of the 3840-byte frame is the tag, so the first byte of a sent message tells
        // which frame it was.
        link->send(Bytes(3840, tag));
        time->runUntilIdle();
    }
    // Only binary messages count here, so text messages such as controls don't disturb the order
    // of frame tags.
    std::vector<std::uint8_t> binaryTags()
    {
        std::vector<std::uint8_t> tags;
        for (const auto& sent : socket().sent)
            if (sent.binary) tags.push_back(static_cast<std::uint8_t>(sent.data[0]));
        return tags;
    }
};

}  // namespace

// A page is accepted only on a known origin, under /r/, with a token of exactly the right form; a
// trailing path, query and fragment are allowed. The http case replaces the first five characters,
// https, with http.
TEST(SessionLink, AcceptsOnlySessionPagesOfKnownSites)
{
    LinkFixture f;
    const std::string site = ORIGINS[0];
    const struct {
        std::string page;
        bool accepted;
    } cases[] = {
        {site + "/r/" + kToken, true},
        {site + "/r/" + kToken + "/documents?x=1#claim=k", true},
        {"http" + site.substr(5) + "/r/" + kToken, true},
        {ORIGINS[1] + "/r/" + kToken, true},
        {"https://elsewhere.example/r/" + kToken, false},
        {site + "/s/" + kToken, false},
        {site + "/r/", false},
        {site + "/r/" + kToken.substr(1), false},
        {site + "/r/" + kToken + "a", false},
        {site + "/r/Abcdefghijklmnopqrst", false},
        {site + "/r/abcdefghijklmnopqrs8", false},
        {"not a page", false},
    };
    // Only whether make returns a link is checked; every case uses the fixture's deps.
    for (const auto& c : cases) EXPECT_EQ(SessionLink::make(c.page, f.deps()) != nullptr, c.accepted) << c.page;
}

TEST(SessionLink, BuildsBothSocketAddressesFromThePageAuthority)
{
    LinkFixture f;
    const std::string host = ORIGINS[0].substr(8);
    EXPECT_EQ(f.link->site(), ORIGINS[0]);
    EXPECT_EQ(f.link->token(), kToken);
    EXPECT_EQ(f.link->screen(), "wss://" + host + "/api/live/" + kToken + "/screen");
    EXPECT_EQ(f.socket().url, "wss://" + host + "/api/live/" + kToken + "/audio?play=1");

    // headphones is read when a link is made, so only the new link's audio address gains phones=1.
    f.headphones = true;
    auto phones = SessionLink::make(ORIGINS[0] + "/r/" + kToken, f.deps());
    EXPECT_EQ(phones->audioAddress(), "wss://" + host + "/api/live/" + kToken + "/audio?play=1&phones=1");

    // ORIGINS is global; it is restored before the ASSERT, so an early return cannot leave the
    // added origin in place for later tests.
    const std::vector<std::string> saved = ORIGINS;
    ORIGINS.push_back("https://127.0.0.1:8443");
    auto withPort = SessionLink::make("https://127.0.0.1:8443/r/" + kToken, f.deps());
    ORIGINS = saved;
    ASSERT_TRUE(withPort);
    EXPECT_EQ(withPort->screen(), "wss://127.0.0.1:8443/api/live/" + kToken + "/screen");
}

TEST(SessionLink, LiveFramesWaitForReadyAndKeepAtMostThreeInFlight)
{
    LinkFixture f;
    // Frame 1 is sent before the site says ready and never reaches the socket.
    f.sendFrame(1);
    // A warning whose text is ready is reported as ready, not as a warning.
    f.siteSays(R"({"type":"warning","text":"ready"})");
    EXPECT_EQ(f.calls, (std::vector<std::string>{"ready"}));
    // With nothing completed, only three frames go out; frame 5 is dropped rather than queued.
    for (std::uint8_t tag = 2; tag <= 5; ++tag) f.sendFrame(tag);
    EXPECT_EQ(f.binaryTags(), (std::vector<std::uint8_t>{2, 3, 4}));
    // Completing one write, even as a failure, frees one slot: 6 goes out, 7 finds three in flight
    // again and is dropped.
    f.sockets->complete(false);
    f.time->runUntilIdle();
    f.sendFrame(6);
    f.sendFrame(7);
    EXPECT_EQ(f.binaryTags(), (std::vector<std::uint8_t>{2, 3, 4, 6}));
    EXPECT_EQ(f.socket().sent.back().data, std::string(3840, '\x06'));
}

TEST(SessionLink, HeldAudioAndControlTextsGoOutAsTheyAre)
{
    LinkFixture f;
    std::vector<bool> outcomes;
    // 12 and 3456 become the preroll message's seconds and agoMs.
    f.link->announce(12, 3456);
    f.link->sendBuffered(Bytes(48000, 9), [&](bool ok) { outcomes.push_back(ok); });
    f.link->sendBuffered(Bytes(46080, 8), [&](bool ok) { outcomes.push_back(ok); });
    f.link->control("pause");
    f.link->control("resume");
    // None of these sends waits for ready, and they go out in call order.
    f.time->runUntilIdle();
    using Sent = FakeWebSocket::Sent;
    EXPECT_EQ(f.socket().sent, (std::vector<Sent>{{false, R"({"type":"preroll","seconds":12,"agoMs":3456})"},
                                                  {true, std::string(48000, '\x09')},
                                                  {true, std::string(46080, '\x08')},
                                                  {false, R"({"type":"pause"})"},
                                                  {false, R"({"type":"resume"})"}}));
    // Completions match writes in order: the first belongs to the preroll text and reports to no
    // callback, the next two reach the two buffered callbacks with true and false.
    f.sockets->complete();
    f.sockets->complete(true);
    f.sockets->complete(false);
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false}));
}

TEST(SessionLink, SiteMessagesReachTheirCallbacks)
{
    LinkFixture f;
    // The site's messages hold a few values; one of thousands is no message of its.
    std::string wide = R"({"type":"warning","text":"Wide","pad":[0)";
    // With over two thousand values the message is dropped whole, so even its warning text is
    // never reported.
    for (int i = 0; i < 2000; ++i) wide += ",0";
    wide += "]}";
    // A warning is shown and logged: a long one keeps its start.
    const std::string longWarning = R"({"type":"warning","text":")" + std::string(100000, 'w') + R"("})";
    for (const std::string& message : std::vector<std::string>{
             R"({"type":"warning","text":"Mic is quiet"})", R"({"type":"warning"})", R"({"type":"bot","bot":"b-17"})",
             R"({"type":"bot","bot":17})", R"({"type":"pause"})", R"({"type":"resume"})", R"({"type":"other"})",
             "not json", "[1,2]", wide, longWarning})
        f.siteSays(message);
    // A warning without text, a bot that is not a string, unknown types, non-JSON and arrays give
    // no callback; the long warning keeps kShortTextMostCharacters - 1 letters plus an ellipsis.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"warning:Mic is quiet", "bot:b-17", "control:pause", "control:resume",
                                                 "warning:" + std::string(kShortTextMostCharacters - 1, 'w') + "…"}));
}

TEST(SessionLink, VoiceCutHoldsAudioUntilTheNextUtteranceStarts)
{
    LinkFixture f;
    // The rate text is spliced in raw after the chunk, so a case can leave the rate out or give it
    // as any JSON value.
    auto chunk = [](const std::string& base64, const std::string& rate) {
        return R"({"trigger":"realtime_audio.bot_output","data":{"chunk":")" + base64 + "\"" + rate + "}}";
    };
    f.siteSays(chunk("AAEC", R"(,"sample_rate":16000)"));
    f.siteSays(R"({"type":"voice_cut"})");
    // Dropped: after a cut, audio is held back until a voice_say with state start, and the end
    // state at 181 does not lift the hold.
    f.siteSays(chunk("AAEC", ""));
    f.siteSays(R"({"type":"voice_say","state":"end"})");
    f.siteSays(chunk("AAEC", ""));
    // A voice_say with no state gives no event.
    f.siteSays(R"({"type":"voice_say"})");
    f.siteSays(R"({"type":"voice_say","state":"start"})");
    // From here the hold is lifted; a rate that is missing, textual, fractional or out of range
    // gives 24000.
    f.siteSays(chunk("AwQ=", ""));
    f.siteSays(chunk("AwQ=", R"(,"sample_rate":"16000")"));
    f.siteSays(chunk("AwQ=", R"(,"sample_rate":22050.5)"));
    f.siteSays(chunk("AwQ=", R"(,"sample_rate":1e300)"));
    // Both this unpadded chunk and the next, which has a character outside the alphabet, are
    // dropped.
    f.siteSays(chunk("AwQ", ""));
    f.siteSays(chunk("A*Q=", ""));
    // A message that has a type is not read as audio, even with the audio trigger.
    f.siteSays(R"({"type":"x","trigger":"realtime_audio.bot_output","data":{"chunk":"AAEC"}})");

    using Event = SessionLink::VoiceEvent;
    EXPECT_EQ(f.voice, (std::vector<Event>{{Kind::audio, {0, 1, 2}, 16000, ""},
                                           {Kind::cut, {}, 0, ""},
                                           {Kind::say, {}, 0, "end"},
                                           {Kind::say, {}, 0, "start"},
                                           {Kind::audio, {3, 4}, 24000, ""},
                                           {Kind::audio, {3, 4}, 24000, ""},
                                           {Kind::audio, {3, 4}, 24000, ""},
                                           {Kind::audio, {3, 4}, 24000, ""}}));
    EXPECT_NE(test::logFileText().find("voice: dropped audio that is not Base64"), std::string::npos);
}

TEST(SessionLink, EndsOnceWithTheSiteReasonOrAPlainText)
{
    const struct {
        std::string reason;
        std::string error;
        std::string told;
        std::string logged;
    } cases[] = {
        {"Session is over", "", "ended:Session is over", "session socket closed: Session is over"},
        {"", "Connection refused", "ended:The session ended.", "session socket closed: Connection refused"},
        {"", "bad wss://x/api/live/" + kToken + "/audio", "ended:The session ended.",
         "session socket closed: bad wss://x/api/live/…/audio"},
        {"", "refused: " + std::string(100000, 'r'), "ended:The session ended.",
         "session socket closed: refused: " + std::string(kShortTextMostCharacters - 10, 'r') + "…\n"},
    };
    for (const auto& c : cases) {
        LinkFixture f;
        // Code 4000 goes with a site reason; code 0 means no close frame, only an error.
        f.sockets->closeFromSite(c.reason.empty() ? 0 : 4000, c.reason, c.error);
        // A second close sent straight to the callback must not report the end again.
        f.socket().callbacks.onClosed(WebSocketClosed{1006, "", "again"});
        f.time->runUntilIdle();
        EXPECT_EQ(f.calls, std::vector<std::string>{c.told});
        // An address in the error has its token replaced by an ellipsis. The long error keeps
        // kShortTextMostCharacters - 10 letters after the 9-character "refused: ".
        EXPECT_NE(test::logFileText().find(c.logged), std::string::npos) << c.logged;
    }
    // The token must appear nowhere in the log, across all cases.
    EXPECT_EQ(test::logFileText().find(kToken), std::string::npos);
}

// Lost is reported only when a socket that opened ends without a close, or with 1001 or 1012;
// codes 1000 and 4000 are the site ending it. A reason replaces the plain text when given.
TEST(SessionLink, AnOpenSocketThatBreaksIsLostButASiteCloseIsNot)
{
    const struct {
        const char* name;
        bool opened;
        int code;  // 0: no close frame
        std::string reason;
        std::string told;
    } cases[] = {
        {"never opened", false, 0, "", "ended:The session ended."},
        {"broken without a close", true, 0, "", "ended:The session ended. (lost)"},
        {"the server going away", true, 1001, "", "ended:The session ended. (lost)"},
        {"the server restarting", true, 1012, "Restarting", "ended:Restarting (lost)"},
        {"the site ends the session", true, 1000, "", "ended:The session ended."},
        {"stopped from the page", true, 1000, "Stopped from the page", "ended:Stopped from the page"},
        {"a reason of the site's own", true, 4000, "Session is over", "ended:Session is over"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        if (c.opened) f.sockets->opened();
        f.siteSays(R"({"type":"ready"})");
        // Clearing after ready leaves only the end callback to compare.
        f.calls.clear();
        f.sockets->closeFromSite(c.code, c.reason, c.code == 0 ? "The remote host closed the connection" : "");
        f.time->runUntilIdle();
        EXPECT_EQ(f.calls, std::vector<std::string>{c.told});
    }
}

TEST(SessionLink, FinishClosesASecondAfterTheEndOfStreamEvenWhenReleased)
{
    LinkFixture f;
    std::weak_ptr<SessionLink> weak = f.link;
    // finish sends endStream and keeps the link alive after its last outside owner lets go.
    f.link->finish();
    f.link.reset();
    f.time->runUntilIdle();
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(f.socket().sent.back(), (FakeWebSocket::Sent{false, R"({"type":"endStream"})"}));

    // Three seconds with no write completion bring no close: the delay counts from the completion.
    f.time->advance(Millis(3000));
    EXPECT_TRUE(f.socket().closeCodes.empty()) << "the close waits for the end of stream to be written";
    f.sockets->complete();
    // 999 ms after the completion the socket is still open; the 1000th ms sends close code 1000.
    f.time->advance(Millis(999));
    EXPECT_TRUE(f.socket().closeCodes.empty());
    f.time->advance(Millis(1));
    EXPECT_EQ(f.socket().closeCodes, std::vector<int>{1000});
    ASSERT_FALSE(weak.expired());

    // The site's answering close is what releases the link and destroys the socket.
    f.sockets->closeFromSite(1000, "");
    f.time->runUntilIdle();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(f.socket().destroyed);
}

TEST(SessionLink, FinishOnAFailedSocketStillCloses)
{
    LinkFixture f;
    f.sockets->closeFromSite(0, "", "reset");
    std::weak_ptr<SessionLink> weak = f.link;
    f.link->finish();
    f.link.reset();
    f.time->runUntilIdle();
    // The end-of-stream write fails on a socket that has already closed; after all pending work
    // the link is gone and no close frame was sent.
    f.sockets->complete(false);
    f.time->runAll();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(f.socket().closeCodes.empty());
}

TEST(SessionLink, ACloseTheSiteNeverAnswersIsLetGo)
{
    LinkFixture f;
    std::weak_ptr<SessionLink> weak = f.link;
    // closeNow sends code 1000 at once; the site never answers, yet running all pending work still
    // releases the link.
    f.link->closeNow();
    f.link.reset();
    f.time->runUntilIdle();
    EXPECT_EQ(f.socket().closeCodes, std::vector<int>{1000});
    f.time->runAll();
    EXPECT_TRUE(weak.expired());
}
