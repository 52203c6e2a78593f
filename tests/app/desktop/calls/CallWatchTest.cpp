/*
 * Tests the desktop call watch, which starts a recording when a call app holds the microphone and
 * finishes it when the call ends. They run on the CallsFixture fakes: a clock, a call scanner, an
 * HTTP client, websockets, a notification centre and the log. Each test places a call with
 * callGoesOn or callEnds, moves the clock with advance or untilTick, then checks state(), the
 * start and discard requests, the notices and the logged lines. Each parameterized suite takes
 * rows of a small struct, and the row's name becomes both its printed form and its test-name
 * suffix.
 */
#include "CallsFixture.h"

#include "util/Json.h"

#include <array>

using namespace norvex;
using namespace norvex::test;
using namespace std::chrono_literals;

namespace {

// endStreamSent compares whole messages with this text, so a message with extra fields or other
// spacing would not count as an end of stream.
const std::string kEndStream = R"({"type":"endStream"})";

Json::Value bodyOf(const HttpRequest& request)
{
    // A missing body is parsed as an empty string, and a failed parse falls back to a default
    // value, so a bad body fails the field checks instead of dereferencing an empty optional.
    return Json::parse(request.body.value_or("")).value_or(Json::Value());
}

// Base fixture for every test here; it adds only the end-of-stream check to CallsFixture.
class Watch : public CallsFixture {
protected:
    bool endStreamSent(const FakeWebSocket::Record& record) const
    {
        // True when any text sent on the record's socket equals kEndStream exactly.
        const auto texts = textsSent(record);
        return std::find(texts.begin(), texts.end(), kEndStream) != texts.end();
    }
};

// One row of the 4 s rule: endsAtMs is the absolute elapsed time at which the call ends, and
// starts says whether a recording must result.
struct DurationCase {
    const char* name;
    int endsAtMs;  // 0: goes on
    bool starts;
};
// Test output names a row instead of printing its bytes.
void PrintTo(const DurationCase& row, std::ostream* out)
{
    *out << row.name;
}

class CallDuration : public Watch, public ::testing::WithParamInterface<DurationCase> {};

}  // namespace

// Ticks come every 2 s from launch; a call first seen at one tick may have begun up to 2 s before.
TEST_P(CallDuration, AnAutomaticStartWaitsForACallOfFourSeconds)
{
    // Trace: the call appears at 1000 ms and is first seen by the 2000 ms tick. The 4000 ms tick
    // is only 2 s after that. The 6000 ms tick is 4 s after, so it starts the recording unless the
    // call ended in between, as the lasting3s row does at 4500 ms.
    replyToStart(0, created());
    advance(1000ms);
    callGoesOn(kZoom);
    untilTick(4000);
    if (GetParam().endsAtMs) {
        // Subtracting the elapsed time turns the row's absolute end time into a step from where
        // untilTick left the clock, for example 4500 - 4000 = 500 ms.
        advance(Millis(GetParam().endsAtMs) - time->elapsed());
        callEnds();
    }
    EXPECT_TRUE(starts().empty()) << "2 s after the call was first seen";
    untilTick(6000);

    // When nothing starts, callSince must be cleared as well, so a call that went away does not
    // keep its earlier first-seen time.
    if (!GetParam().starts) {
        EXPECT_TRUE(starts().empty());
        EXPECT_FALSE(state().start.callSince);
        return;
    }
    ASSERT_EQ(starts().size(), 1u);
    const Json::Value body = bodyOf(starts()[0]);
    EXPECT_EQ(Json::boolean(Json::at(body, "auto")), true);
    // rfind from position 0 can only match at the start, so this checks that the title begins with
    // "Zoom call".
    EXPECT_EQ(Json::str(Json::at(body, "title")).rfind("Zoom call", 0), 0u);
    EXPECT_TRUE(state().recording.link) << "the session attached";
    EXPECT_TRUE(state().start.autoStarted);
    EXPECT_EQ(state().start.countdown, 30);
    EXPECT_EQ(state().start.countdownCall, kZoom);
    ASSERT_TRUE(showing(notice::callStart));
    EXPECT_EQ(center->showing[notice::callStart], callStartNotice("Zoom", 30).content);
    // The log must report the 30 s cancel window, the pre-roll buffering up to 300 s, and that the
    // pre-roll audio went into the session.
    const std::string lines = log.added();
    EXPECT_TRUE(contains(lines, "call detected in Zoom (us.zoom.xos): recording now; cancel within 30 s deletes it\n"));
    EXPECT_TRUE(
        contains(lines, "pre-roll: listening into memory (up to 300 s) until the recording starts or is cancelled"));
    EXPECT_TRUE(contains(lines, "s heard before it are held for it")) << "the pre-roll goes into the session";
}

INSTANTIATE_TEST_SUITE_P(Calls, CallDuration,
                         ::testing::Values(DurationCase{"lasting3s", 4500, false}, DurationCase{"goingOn", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Each offset shifts one of three ticks that are nominally 2 s apart, in milliseconds and possibly
// negative.
struct JitterCase {
    const char* name;
    std::array<int, 3> offsetsMs;  // how far each of three ticks 2 s apart comes off its time
};
void PrintTo(const JitterCase& row, std::ostream* out)
{
    *out << row.name;
}

// The ticks come from the case instead of the app's timer.
class Jitter : public Watch, public ::testing::WithParamInterface<JitterCase> {
protected:
    // Cancelling the app's callWatch timer means watchCalls runs only from tick(), at the times
    // the row gives.
    void SetUp() override
    {
        Watch::SetUp();
        state().calls.callWatch.cancel();
    }
    void tick(int firstMs, size_t index)
    {
        // The tick lands at firstMs + 2000 * index + offset; the early row's third tick, for
        // example, is at 2000 + 4000 - 9 = 5991 ms. runUntilIdle lets work queued by the scan
        // finish before the test checks it.
        advance(Millis(firstMs + 2000 * static_cast<int>(index) + GetParam().offsetsMs[index]) - time->elapsed());
        calls->watchCalls();
        time->runUntilIdle();
    }
};

}  // namespace

TEST_P(Jitter, TheFourAndTwoSecondRulesHoldAtTheirTickForTicksAFewMsOff)
{
    // The call is on before the first tick. In the lateThenEarly row the ticks fall at 2009 ms and
    // 5993 ms, only 3984 ms apart, yet the third tick must still start the recording, so the rules
    // count ticks rather than exact milliseconds.
    replyToStart(0, created());
    callGoesOn(kZoom);
    tick(2000, 0);
    tick(2000, 1);
    EXPECT_TRUE(starts().empty()) << "2 s after the call was first seen";
    tick(2000, 2);
    EXPECT_EQ(starts().size(), 1u) << "the tick 4 s after the call was first seen starts the recording";

    // Same idea for the end: the tick near 40 s first finds the call gone, and the one near 42 s
    // opens the 10 s finish countdown.
    advance(40000ms - time->elapsed());
    ASSERT_TRUE(state().recording.link);
    callEnds();
    tick(40000, 0);
    EXPECT_FALSE(state().start.finishCountdown);
    tick(40000, 1);
    EXPECT_EQ(state().start.finishCountdown, 10) << "the tick 2 s after the call was first found gone";
}

INSTANTIATE_TEST_SUITE_P(Calls, Jitter,
                         ::testing::Values(JitterCase{"onTime", {0, 0, 0}}, JitterCase{"early", {-4, -6, -9}},
                                           JitterCase{"lateThenEarly", {9, 0, -7}}, JitterCase{"late", {5, 12, 3}},
                                           JitterCase{"earlyThenLate", {-8, 0, 6}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Watch, MicrophoneUsersAreLoggedWhenTheyChangeAndNothingStartsWithAutoRecordOff)
{
    // Each step gives what the scan reports: the detected call (if any), the processes using the
    // microphone, and the log lines expected from it.
    autoRecord(false);
    const struct {
        std::optional<DetectedCall> call;
        std::vector<std::string> using_;
        std::vector<std::string> lines;
    } steps[] = {
        {DetectedCall{"Firefox", "org.mozilla.firefox"},
         {"org.mozilla.firefox", "com.google.Chrome"},
         {"microphone in use by: com.google.Chrome, org.mozilla.firefox"}},
        {DetectedCall{"Chrome", "com.google.Chrome"},
         {"com.google.Chrome"},
         {"microphone released by: org.mozilla.firefox", "microphone in use by: com.google.Chrome"}},
        {DetectedCall{"Chrome", "com.google.Chrome"}, {"com.google.Chrome"}, {}},
        {std::nullopt,
         {"parecord", "com.google.Chrome"},
         {"microphone in use by: com.google.Chrome, parecord (not a call app)"}},
        {std::nullopt, {}, {"microphone released by: com.google.Chrome, parecord", "microphone in use by: nobody"}},
    };
    // Every step waits for the next tick, 2 s after the last, so each step's scan is read exactly
    // once.
    int tick = 2000;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.using_.size());
        // A fresh LogTail per step compares only the lines added during that step; the third step
        // repeats the users and must log nothing.
        LogTail tail;
        capture->now = CallScan{step.call, step.using_};
        untilTick(tick);
        tick += 2000;
        std::string expected;
        for (const auto& line : step.lines) expected += line + "\n";
        std::string logged;
        std::istringstream added(tail.added());
        // Only the microphone lines are kept, without their first space-separated field. The
        // expected lines show the users sorted by name, whatever order the scan gave them in.
        for (std::string line; std::getline(added, line);)
            if (line.find(" microphone ") != std::string::npos) logged += line.substr(line.find(' ') + 1) + "\n";
        EXPECT_EQ(logged, expected);
    }
    // With auto record off, a further 10 s of a detected call must neither start a recording nor
    // post a notification.
    untilTick(tick + 10000);
    EXPECT_TRUE(starts().empty());
    EXPECT_TRUE(center->posted.empty());
}

TEST_F(Watch, TheCancelWindowCountsDownAndClosesWhileTheRecordingGoesOn)
{
    // The countdown starts at 30 and drops one per second. At 30 s it clears together with its
    // call and notice, while the recording stays linked, and the cancel choice then finds nothing
    // to act on.
    startAutomatically(kZoom);
    advance(1000ms);
    EXPECT_EQ(state().start.countdown, 29);
    advance(28000ms);
    EXPECT_EQ(state().start.countdown, 1);
    advance(1000ms);
    EXPECT_FALSE(state().start.countdown);
    EXPECT_FALSE(state().start.countdownCall);
    EXPECT_FALSE(showing(notice::callStart));
    EXPECT_TRUE(state().recording.link);
    EXPECT_FALSE(center->choose(notice::callStart, "cancel")) << "nothing left to cancel";
    EXPECT_TRUE(discards().empty());
}

namespace {

// Where the cancel lands: after the session attached, while the start request is still unanswered,
// or while the start is retrying after transport errors.
enum class CancelWhen { attached, startUnanswered, startRetried };

struct CancelCase {
    const char* name;
    CancelWhen when;
};
void PrintTo(const CancelCase& row, std::ostream* out)
{
    *out << row.name;
}

class Cancelling : public Watch, public ::testing::WithParamInterface<CancelCase> {};

}  // namespace

TEST_P(Cancelling, DeletesEverythingAndTheSameCallIsNotStartedAgain)
{
    const CancelWhen when = GetParam().when;
    // A discard reply for kToken is set up in advance. Replies are held in every row except
    // attached, so the start request stays open.
    http->reply("POST", ORIGINS[0] + "/api/live/" + kToken + "/discard", 200, "{}");
    http->holdReplies(when != CancelWhen::attached);
    startAutomatically(kZoom, when == CancelWhen::attached);
    if (when == CancelWhen::attached) {
        ASSERT_TRUE(state().recording.link);
    } else if (when == CancelWhen::startRetried) {
        // Two transport errors, each let to run, put the start into retrying; the extra second
        // moves the clock on before the cancel.
        http->answer(TransportError{"no route"});
        time->runUntilIdle();
        http->answer(TransportError{"no route"});
        time->runUntilIdle();
        ASSERT_TRUE(state().start.retryingStart);
        advance(1000ms);
    }
    // A socket record exists only when a session is linked, and it is read only in the attached
    // row.
    FakeWebSocket::Record* record = state().recording.link ? &socket() : nullptr;
    LogTail tail;

    ASSERT_TRUE(center->choose(notice::callStart, "cancel"));
    time->runUntilIdle();
    EXPECT_FALSE(state().start.countdown);
    EXPECT_FALSE(showing(notice::callStart));
    // skipped keeps the cancelled call's bundle, which is what keeps the same call from being
    // started again.
    EXPECT_EQ(state().start.skipped, kZoom.bundle);
    EXPECT_TRUE(contains(tail.added(), "automatic recording cancelled for Zoom: deleting it\n"));
    switch (when) {
        case CancelWhen::attached:
            ASSERT_EQ(discards().size(), 1u);
            // The discard carries the claim-key header, with the value the fixture's session was
            // given.
            EXPECT_EQ(FakeHttpClient::header(discards()[0], "X-Norvex-Claim-Key"), "claim-1");
            EXPECT_FALSE(endStreamSent(*record)) << "a deleted session gets no end of stream";
            break;
        case CancelWhen::startUnanswered:
            // Cancelled before the reply came, the start is only marked cancelled. When created()
            // then arrives, the session is discarded right away and no store is made for it.
            EXPECT_TRUE(state().start.startCancelled);
            EXPECT_TRUE(discards().empty());
            http->holdReplies(false);
            http->answer(created());
            time->runUntilIdle();
            EXPECT_EQ(discards().size(), 1u) << "the session is deleted as it arrives";
            EXPECT_TRUE(stores->made.empty()) << "and never attached";
            break;
        case CancelWhen::startRetried:
            EXPECT_TRUE(contains(tail.added(), "automatic start cancelled while retrying\n"));
            EXPECT_TRUE(contains(tail.added(), "(start given up)"));
            break;
    }
    // In every row the cancel leaves no link, ends the pre-roll and stops both the tap and the
    // microphone capture.
    EXPECT_FALSE(state().recording.link);
    EXPECT_FALSE(state().start.prerolling);
    EXPECT_FALSE(state().capture.tap || state().capture.mic) << "capture stopped";

    http->holdReplies(false);
    http->clearRequests();
    // With replies flowing again, 20 s of the same call give no start. One tick without the call
    // clears skipped, and a fresh call of the same app starts within 6 s.
    replyToStart(0, created());
    advance(20000ms);
    EXPECT_TRUE(starts().empty()) << "the cancelled call is not recorded after all";
    callEnds();
    advance(2000ms);
    EXPECT_FALSE(state().start.skipped);
    callGoesOn(kZoom);
    advance(6000ms);
    EXPECT_EQ(starts().size(), 1u) << "a new call of the same application is";
}

INSTANTIATE_TEST_SUITE_P(Calls, Cancelling,
                         ::testing::Values(CancelCase{"attached", CancelWhen::attached},
                                           CancelCase{"startUnanswered", CancelWhen::startUnanswered},
                                           CancelCase{"startRetried", CancelWhen::startRetried}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

enum class FinishEnd { runsOut, kept, callBack };

struct FinishCase {
    const char* name;
    FinishEnd end;
};
void PrintTo(const FinishCase& row, std::ostream* out)
{
    *out << row.name;
}

class Finishing : public Watch, public ::testing::WithParamInterface<FinishCase> {};

}  // namespace

TEST_P(Finishing, AnEndedCallFinishesItsRecordingUnlessKeptOrBack)
{
    // Up to 40 s is only lead-in; record is the socket of the session the automatic start
    // attached.
    startAutomatically(kZoom);
    untilTick(40000);
    auto& record = socket();
    LogTail tail;

    // Missing at one tick only: no finish.
    callEnds();
    // The call is absent only at the 42 s tick and back by 44 s, so neither callGoneSince nor a
    // countdown may remain.
    untilTick(42000);
    callGoesOn(kZoom);
    untilTick(44000);
    EXPECT_FALSE(state().start.finishCountdown);
    EXPECT_FALSE(state().start.callGoneSince);

    // Gone at 46 s and at 48 s: the finish countdown starts.
    callEnds();
    // The call is first found gone at 46 s, and 48 s is the second tick without it. The logs state
    // 12 s from the first absence (46 + 12 = 58 s) and 10 s from the notice.
    untilTick(46000);
    EXPECT_FALSE(showing(notice::callEnd));
    untilTick(48000);
    ASSERT_TRUE(showing(notice::callEnd));
    EXPECT_EQ(center->showing[notice::callEnd], callEndNotice().content);
    EXPECT_EQ(state().start.finishCountdown, 10);
    const std::string lines = tail.added();
    EXPECT_TRUE(contains(lines, "the call app let go of the microphone: finishing in 12 s unless it comes back\n"));
    EXPECT_TRUE(contains(lines, "the call ended: finishing in 10 s unless kept\n"));

    switch (GetParam().end) {
        case FinishEnd::runsOut:
            // At 57 s, 11 s after the first absence, the session still stands. By 58.5 s it is
            // finished with an end of stream and the notice is gone.
            untilTick(57000);
            EXPECT_TRUE(state().recording.link) << "11 s after the call was first found gone";
            untilTick(58500);
            EXPECT_FALSE(state().recording.link) << "about 12 s after";
            EXPECT_TRUE(endStreamSent(record));
            EXPECT_FALSE(showing(notice::callEnd));
            EXPECT_TRUE(contains(tail.added(), "finished: the call ended\n"));
            return;
        case FinishEnd::kept:
            advance(3000ms);
            // Keeping clears autoStarted, so the call watch no longer treats this recording as its
            // own to finish.
            ASSERT_TRUE(center->choose(notice::callEnd, "keep"));
            EXPECT_FALSE(state().start.autoStarted);
            EXPECT_TRUE(contains(tail.added(), "kept recording after the call ended\n"));
            break;
        case FinishEnd::callBack:
            callGoesOn(kZoom);
            untilTick(50000);
            EXPECT_TRUE(contains(tail.added(), "call came back: keep recording\n"));
            break;
    }
    EXPECT_FALSE(state().start.finishCountdown);
    EXPECT_FALSE(showing(notice::callEnd));
    // 11 s after keeping or the call's return runs past the old 58 s deadline; the session must
    // still be linked and no end of stream sent.
    advance(11000ms);
    EXPECT_TRUE(state().recording.link);
    EXPECT_FALSE(endStreamSent(record));
}

INSTANTIATE_TEST_SUITE_P(Calls, Finishing,
                         ::testing::Values(FinishCase{"runsOut", FinishEnd::runsOut},
                                           FinishCase{"kept", FinishEnd::kept},
                                           FinishCase{"callBack", FinishEnd::callBack}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Watch, AManualRecordingIsNeverFinishedByTheCallWatch)
{
    // The call is already going when the person starts manually. Ending it and waiting 26 s must
    // neither finish the recording nor post anything.
    callGoesOn(kZoom);
    startManually();
    ASSERT_TRUE(state().recording.link);
    siteSays(R"({"type":"ready"})");
    untilTick(4000);
    callEnds();
    untilTick(30000);
    EXPECT_TRUE(state().recording.link);
    EXPECT_FALSE(state().start.finishCountdown);
    EXPECT_TRUE(center->posted.empty());
}

namespace {

struct LostCase {
    const char* name;
    bool callGoesOn;
    bool autoRecordOn;
    // recordedAgain is the expected outcome: whether the call watch starts a second session after
    // the connection is lost.
    bool personStoppedThisCall;  // an earlier recording of the call was stopped by the person
    bool recordedAgain;
};
void PrintTo(const LostCase& row, std::ostream* out)
{
    *out << row.name;
}

class LostConnection : public Watch, public ::testing::WithParamInterface<LostCase> {};

}  // namespace

// A click on the icon pauses a recording the call watch has started again, so the notification
// must tell which of the two follows.
TEST_P(LostConnection, TheNotificationSaysWhetherTheCallWatchRecordsTheCallAnewAndItDoes)
{
    const LostCase& c = GetParam();
    autoRecord(c.autoRecordOn);
    if (c.callGoesOn) callGoesOn(kZoom);
    // Setting skipped to the call's bundle stands for the person having stopped this call's
    // recording earlier.
    if (c.personStoppedThisCall) state().start.skipped = kZoom.bundle;
    startManually();
    sockets->opened();
    siteSays(R"({"type":"ready"})");
    ASSERT_TRUE(state().recording.link);

    // The site closes the socket; the notification's second sentence must match whether a new
    // session follows.
    sockets->closeFromSite(0, "", "The remote host closed the connection");
    time->runUntilIdle();
    const std::string next = c.recordedAgain ? "norvex records the call in a new session in a few seconds."
                                             : "Click the norvex icon to start a new session.";
    EXPECT_EQ(
        seams->starting("desktop.notify:Recording stopped"),
        std::vector<std::string>{"desktop.notify:Recording stopped|The connection to the site was lost. " + next});
    untilTicks(4);
    // Only the callGoesOn row, with auto record on and no earlier stop by the person, makes a
    // second start request within four ticks.
    EXPECT_EQ(starts().size(), c.recordedAgain ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Calls, LostConnection,
                         ::testing::Values(LostCase{"noCall", false, true, false, false},
                                           LostCase{"callGoesOn", true, true, false, true},
                                           LostCase{"autoRecordOff", true, false, false, false},
                                           LostCase{"stoppedByThePersonBefore", true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Watch, ASoundServerThatHangsCostsSkippedTicksOnly)
{
    // While hung, the scan never answers. Four ticks pass, but the watch asks only once, because
    // the first scan is still pending.
    scanner->hung = true;
    callGoesOn(kZoom);
    replyToStart(0, created());
    untilTick(8000);
    EXPECT_EQ(scanner->asked, 1) << "no second scan while the first is unanswered";
    // find and rfind give the same position only if the message appears at most once.
    EXPECT_EQ(log.added().find("call watch: the sound server has not answered"),
              log.added().rfind("call watch: the sound server has not answered"))
        << "logged once";
    scanner->hung = false;
    // The released scan reports the call; that late answer sets callSince, and the recording
    // starts by 14 s.
    scanner->release();
    time->runUntilIdle();
    EXPECT_TRUE(state().start.callSince) << "the late answer counts";
    untilTick(14000);
    EXPECT_EQ(starts().size(), 1u);
}

namespace {

struct ServerAwayCase {
    const char* name;
    bool callAfter;  // the call is there when the server answers again
};
void PrintTo(const ServerAwayCase& row, std::ostream* out) { *out << row.name; }

class ServerAway : public Watch, public ::testing::WithParamInterface<ServerAwayCase> {};

}  // namespace

// A sound server that is away (restarting, crashed) for longer than the 2 s and the 10 s of the
// finish rule: not knowing who records is no ended call, so the meeting stays one session.
TEST_P(ServerAway, ScansThatCannotAskNeitherBeginNorAdvanceTheCallsEnd)
{
    startAutomatically(kZoom);
    untilTick(40000);
    auto& record = socket();
    LogTail tail;

    // The server stays unreachable from 40 s to 70 s, longer than both the 2 s and the 10 s
    // windows. In the callEndedMeanwhile row, the call also ends at the start of that outage.
    scanner->unreachable = true;
    if (!GetParam().callAfter) callEnds();
    untilTick(70000);
    EXPECT_FALSE(state().start.callGoneSince);
    EXPECT_FALSE(state().start.finishCountdown);
    EXPECT_FALSE(showing(notice::callEnd));
    EXPECT_TRUE(state().recording.link);
    const std::string away = tail.added();
    EXPECT_NE(away.find("call watch: the sound server cannot be asked"), std::string::npos);
    EXPECT_EQ(away.find("call watch: the sound server cannot be asked"),
              away.rfind("call watch: the sound server cannot be asked"))
        << "logged once";
    // Scans that could not ask do not count as the users having let go, so no release is logged.
    EXPECT_FALSE(contains(away, "microphone released by")) << "the users stay as last seen";

    scanner->unreachable = false;
    if (GetParam().callAfter) {
        // With the call back, 20 s more of answers leave the session running and never send an end
        // of stream.
        untilTick(90000);
        EXPECT_FALSE(state().start.callGoneSince);
        EXPECT_FALSE(state().start.finishCountdown);
        EXPECT_TRUE(state().recording.link);
        EXPECT_FALSE(endStreamSent(record));
        return;
    }
    // The first answer at 72 s finds the call gone and starts callGoneSince. The 74 s tick opens
    // the 10 s countdown, just as two ticks do in Finishing.
    untilTick(72000);
    EXPECT_FALSE(state().start.finishCountdown) << "the call's end counts from the first answer without it";
    untilTick(74000);
    EXPECT_EQ(state().start.finishCountdown, 10);
    EXPECT_TRUE(showing(notice::callEnd));
}

INSTANTIATE_TEST_SUITE_P(Calls, ServerAway,
                         ::testing::Values(ServerAwayCase{"callGoesOn", true},
                                           ServerAwayCase{"callEndedMeanwhile", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A 201 whose page the link refuses fails the start; the call is not started again while it lasts.
TEST_F(Watch, AStartWhosePageIsRefusedIsNotRepeatedEvery30Seconds)
{
    // The 201 points at another host, which the link refuses. The start fails, skipped gets the
    // call's bundle, and the person is notified.
    replyToStart(0, HttpResponse{201, R"({"url":"https://elsewhere.example/r/)" + kToken + R"("})"});
    startAutomatically(kZoom, false);
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_FALSE(state().recording.link);
    EXPECT_FALSE(state().start.countdown);
    EXPECT_FALSE(state().start.prerolling);
    EXPECT_EQ(state().start.skipped, kZoom.bundle);
    EXPECT_TRUE(
        seams->has("desktop.notify:norvex could not start recording|Could not start recording: The site "
                   "answered 201."));
    // 90 s is three times the 30 s of the test name; still only one start request goes out.
    advance(90000ms);
    EXPECT_EQ(starts().size(), 1u);
}

// A link the user opens during an automatic start takes over: the cancel window closes, the
// linked recording is not the call watch's, and the automatic start's session is deleted.
TEST_F(Watch, ALinkAttachedDuringAnAutomaticStartTakesOver)
{
    // A second token, different from kToken, so the two sessions can be told apart.
    const std::string otherToken = "zyxwvutsrqponmlkjihg";
    http->reply("POST", ORIGINS[0] + "/api/live/" + kToken + "/discard", 200, "{}");
    // Held replies keep the automatic start unanswered while the person attaches another link;
    // linkAttached then closes the cancel window.
    http->holdReplies(true);
    startAutomatically(kZoom, false);
    ASSERT_EQ(state().start.countdown, 30);
    ASSERT_TRUE(attach(ORIGINS[0] + "/r/" + otherToken, false));
    calls->linkAttached();
    EXPECT_FALSE(state().start.countdown);
    EXPECT_FALSE(showing(notice::callStart));
    EXPECT_FALSE(center->choose(notice::callStart, "cancel"));

    http->holdReplies(false);
    // When the held start reply arrives, its kToken session is discarded, and the link stays on
    // otherToken.
    http->answer(created());
    time->runUntilIdle();
    ASSERT_EQ(discards().size(), 1u);
    EXPECT_NE(discards()[0].url.find(kToken), std::string::npos) << "the automatic start's session";
    ASSERT_TRUE(state().recording.link);
    EXPECT_EQ(state().recording.link->token(), otherToken);

    // The linked recording does not belong to the call watch, so 30 s after the call ends it is
    // still running and no end notice shows.
    callEnds();
    advance(30000ms);
    EXPECT_TRUE(state().recording.link) << "the linked recording is not finished with the call";
    EXPECT_FALSE(showing(notice::callEnd));
}
