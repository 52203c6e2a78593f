/*
 * Drives the Qt HTTP client against a local fake site in two ways. Some tests go through
 * SessionAPI, whose answers are checked as ApiResult; others call HttpClient::send directly, whose
 * answers are HttpResult variants of a response or a TransportError. Each test scripts the site
 * with reply, hold and release, sends, and waits for the callback with FakeSite::waitUntil. It
 * then checks both the result and what the site recorded through requests, held, floodsOver and
 * floodedBytes. Several tests block the client's thread inside a callback on purpose, to stage
 * backlogs, delivery order and destruction.
 */
#include "platform/desktop/DeviceKeyStore.h"
#include "platform/net/qt/QtHttpClient.h"
#include "site/SessionAPI.h"
#include "support/FakeSecretStore.h"
#include "support/FakeSite.h"
#include "support/Gzip.h"
#include "support/ScopedOrigin.h"
#include "support/TestEnvironment.h"
#include "support/TestToken.h"
#include "util/ProcessConstants.h"
#include "util/ThreadScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

using namespace norvex;
using norvex::test::kToken;
using test::FakeSite;
using Reply = FakeSite::Reply;

namespace {

// Members are built in declaration order. site comes first, so its origin exists when known and
// api are initialised, and api's connection shares keys, which shares secrets and main.
class QtHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every request below is aimed at the fake site, so a site without an origin stops the
        // test here; api was built with an empty site and only gets the real one on the next line.
        ASSERT_FALSE(site.origin().empty());
        api.site = site.origin();
    }

    // Sends through SessionAPI and blocks until the callback fires or waitUntil gives up. An
    // unanswered call records a failure and returns a TransportError "no answer", so callers still
    // get a result to inspect; the default timeout is 30 s.
    ApiResult call(const std::string& method, const std::string& path, std::optional<Json::Value> body = std::nullopt,
                   double timeoutSeconds = 30)
    {
        // The callback may run on another thread, so result is only read or written under mutex,
        // including the final copy.
        std::mutex mutex;
        std::optional<ApiResult> result;
        api.call(method, path, body, timeoutSeconds, [&](ApiResult r) {
            std::lock_guard<std::mutex> guard(mutex);
            result = std::move(r);
        });
        const bool answered = FakeSite::waitUntil([&] {
            std::lock_guard<std::mutex> guard(mutex);
            return result.has_value();
        });
        EXPECT_TRUE(answered) << method << " " << path;
        std::lock_guard<std::mutex> guard(mutex);
        return answered ? *result : ApiResult::failure(TransportError{"no answer"});
    }

    FakeSite site;
    test::ScopedOrigin known{site.origin()};
    std::shared_ptr<MainQueue> main = std::make_shared<MainQueue>();
    std::shared_ptr<test::FakeSecretStore> secrets = std::make_shared<test::FakeSecretStore>(main);
    std::shared_ptr<DeviceKeyStore> keys = std::make_shared<DeviceKeyStore>(secrets, main);
    // The connection pairs a fresh QtHttpClient with keys, which is how a stored device key
    // reaches the Authorization header.
    SessionAPI api{"", kToken, std::nullopt,
                   std::make_shared<SiteConnection>(SiteConnection{std::make_shared<QtHttpClient>(), keys})};
};

}  // namespace

// Read together, the rows expect a 2xx body to be passed through even when it is not JSON. Plain
// text errors lose their trailing whitespace, a JSON error body is kept as is, and invalid UTF-8
// becomes U+FFFD. HTML or blank error bodies are replaced by "The site answered N."
TEST_F(QtHttpClientTest, EveryAnswerReachesTheSiteRules)
{
    const struct {
        Reply reply;
        bool ok;
        std::string text;  // the body, or the error's message
        // Unused in rows that succeed, where it is 0.
        int status;
    } cases[] = {
        {Reply::json(R"({"a":1})"), true, R"({"a":1})", 0},
        {Reply::json("{not json", 200), true, "{not json", 0},
        {Reply::text(204, ""), true, "", 0},
        {Reply::text(404, "No such session.\n"), false, "No such session.", 404},
        {Reply::text(401, "Sign in first."), false, "Sign in first.", 401},
        {Reply::text(502, "<html><body>Bad gateway</body></html>", "text/html"), false, "The site answered 502.", 502},
        {Reply::text(502, "  \n "), false, "The site answered 502.", 502},
        {Reply::text(502, ""), false, "The site answered 502.", 502},
        {Reply::text(500, "   <p>oops</p>", "text/html"), false, "The site answered 500.", 500},
        {Reply::text(409, R"({"error":"taken"})", "application/json"), false, R"({"error":"taken"})", 409},
        {Reply::text(400, "bad \xff byte"), false, "bad \xEF\xBF\xBD byte", 400},
        {Reply::text(503, "Busy"), false, "Busy", 503},
        {Reply::text(403, "Not yours."), false, "Not yours.", 403},
        {Reply::text(405, "No."), false, "No.", 405},
        {Reply::text(410, "Gone."), false, "Gone.", 410},
        {Reply::text(418, "Teapot."), false, "Teapot.", 418},
        {Reply::text(422, "Unreadable."), false, "Unreadable.", 422},
        {Reply::text(501, "Not here."), false, "Not here.", 501},
        {Reply::text(504, "Slow."), false, "Slow.", 504},
    };
    int index = 0;
    for (const auto& c : cases) {
        // index++ gives /api/case/0, /api/case/1 and so on in row order, so replies never collide
        // and a failure message names its row.
        const std::string path = "/api/case/" + std::to_string(index++);
        site.reply("GET", path, c.reply);
        const ApiResult result = call("GET", path);
        // Stops at the first row whose ok flag differs, because body or apiError would otherwise
        // be read from the wrong kind of result.
        ASSERT_EQ(result.ok(), c.ok) << path << " " << result.description();
        if (c.ok) {
            EXPECT_EQ(result.body(), c.text) << path;
        } else {
            ASSERT_TRUE(result.apiError()) << path << " " << result.description();
            EXPECT_EQ(*result.apiError(), (ApiError{c.text, c.status})) << path;
        }
    }
}

TEST_F(QtHttpClientTest, FailuresBelowHttpStayTransportErrors)
{
    // A connection dropped outright and one dropped in the middle of the body must both end as
    // TransportError, and neither may be flagged as a time-out.
    site.reply("GET", "/api/drop", Reply::failing(FakeSite::Fault::drop));
    site.reply("GET", "/api/half", Reply::failing(FakeSite::Fault::dropMidBody));

    for (const char* path : {"/api/drop", "/api/half"}) {
        const ApiResult result = call("GET", path);
        // gtest builds the message only on failure; it shows the body when the call wrongly
        // succeeded and the description otherwise.
        ASSERT_TRUE(result.transportError()) << path << " " << (result.ok() ? result.body() : result.description());
        EXPECT_FALSE(result.transportError()->timedOut) << path;
    }

    // A space in the host makes the address unusable. The call must end as ApiError "Bad address."
    // with status 0, and the site's request count must not grow, showing nothing was sent.
    api.site = "https://bad host";
    const size_t before = site.requests().size();
    EXPECT_EQ(*call("GET", "/api/x").apiError(), (ApiError{"Bad address.", 0}));
    EXPECT_EQ(site.requests().size(), before);
}

TEST_F(QtHttpClientTest, AStalledSiteTimesOut)
{
    // A client of its own: after dropped connections Qt may hand a request a connection the site
    // has already closed, which fails at once instead of timing out.
    site.reply("GET", "/api/stall", Reply::failing(FakeSite::Fault::stall));
    // With a 0.5 s timeout and a reply that never comes, the TransportError must be flagged
    // timedOut. The site must have seen exactly one request, so the stall was not retried.
    const ApiResult stalled = call("GET", "/api/stall", std::nullopt, 0.5);
    ASSERT_TRUE(stalled.transportError());
    EXPECT_TRUE(stalled.transportError()->timedOut) << stalled.transportError()->description;
    EXPECT_EQ(site.requests("GET", "/api/stall").size(), 1u);
}

TEST_F(QtHttpClientTest, SendsKeysAndBodyAndNoCookies)
{
    // The stored device key must go out as a Bearer token, and api.claim in X-Norvex-Claim-Key.
    // JSON bodies must be sent compact with Content-Type application/json. The first answer sets a
    // cookie that the second request must not carry back.
    keys->store("device-key");
    api.claim = "claim-key";
    Reply withCookie = Reply::json("{}");
    withCookie.headers = {{"Set-Cookie", "sid=secret; Path=/; Secure"}};
    site.reply("POST", "/api/live/" + kToken + "/x", withCookie);

    ASSERT_TRUE(call("POST", "/api/live/" + kToken + "/x", Json::Value{{"text", "hi"}}).ok());
    // An empty object must still go out as the two bytes {} rather than as no body.
    ASSERT_TRUE(call("POST", "/api/live/" + kToken + "/x", Json::Value::object()).ok());
    const auto requests = site.requests("POST", "/api/live/" + kToken + "/x");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer device-key");
    EXPECT_EQ(requests[0].header("X-Norvex-Claim-Key"), "claim-key");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].body, R"({"text":"hi"})");
    EXPECT_EQ(requests[1].body, "{}");
    EXPECT_FALSE(requests[1].hasHeader("Cookie"));
}

TEST_F(QtHttpClientTest, FollowsRedirectsOnlyWithinTheOrigin)
{
    // The first redirect stays on site.origin() and must be followed to its JSON body.
    Reply here = Reply::text(302, "");
    here.headers = {{"Location", site.origin() + "/api/moved"}};
    site.reply("GET", "/api/here", here);
    site.reply("GET", "/api/moved", Reply::json(R"({"moved":true})"));
    Reply away = Reply::text(302, "");
    // The second redirect keeps the port but names localhost; the test expects it to be refused
    // and surfaced as an ApiError with status 302.
    away.headers = {{"Location", "https://localhost:" + std::to_string(site.port()) + "/api/moved"}};
    site.reply("GET", "/api/away", away);

    const ApiResult followed = call("GET", "/api/here");
    ASSERT_TRUE(followed.ok()) << followed.description();
    EXPECT_EQ(followed.body(), R"({"moved":true})");

    const ApiResult refused = call("GET", "/api/away");
    ASSERT_TRUE(refused.apiError()) << (refused.ok() ? refused.body() : refused.description());
    EXPECT_EQ(refused.apiError()->status, 302);
    // The single request to /api/moved came from the followed redirect, which shows the refused
    // redirect never reached it.
    EXPECT_EQ(site.requests("GET", "/api/moved").size(), 1u);
}

namespace {

// Sends straight through a client, waiting for the answer.
HttpResult sendAndWait(HttpClient& client, HttpRequest request)
{
    // Same waiting pattern as call, but on an HttpClient directly, without SessionAPI turning
    // statuses into ApiError.
    std::mutex mutex;
    std::optional<HttpResult> result;
    client.send(std::move(request), [&](HttpResult r) {
        std::lock_guard<std::mutex> guard(mutex);
        result = std::move(r);
    });
    const bool answered = FakeSite::waitUntil([&] {
        std::lock_guard<std::mutex> guard(mutex);
        return result.has_value();
    });
    EXPECT_TRUE(answered);
    std::lock_guard<std::mutex> guard(mutex);
    return answered ? *result : HttpResult(TransportError{"no answer"});
}

// Only url and maxAnswerBytes are set, so method and every other field keep HttpRequest's
// defaults.
HttpRequest getRequest(const std::string& url, size_t maxAnswerBytes = kMaxAnswerBytes)
{
    HttpRequest request;
    request.url = url;
    request.maxAnswerBytes = maxAnswerBytes;
    return request;
}

}  // namespace

TEST_F(QtHttpClientTest, ABodyFromAFileArrivesWholeAndExact)
{
    // 9,000,007 bytes, which is not a round multiple of 1000. The file is sent through bodyFile,
    // so it must reach the site whole, with a matching Content-Length.
    std::string bytes(9 * 1000 * 1000 + 7, '\0');
    // (i * 7919) >> 5 keeps the bytes varying: i = 1 gives 247, and i = 2 gives 494, stored as
    // 238. A dropped, repeated or reordered stretch therefore changes the content.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) >> 5);
    const std::string path = test::testHome() + "/upload.bin";
    {
        // The stream is closed at the end of this block, so the file is complete on disk before
        // the client reads it.
        std::ofstream file(path, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    site.reply("PUT", "/upload", Reply::json("{}", 201));
    QtHttpClient client;
    HttpRequest request;
    request.method = "PUT";
    request.url = site.origin() + "/upload";
    request.headers = {{"Content-Type", "video/mp4"}};
    request.bodyFile = path;
    const HttpResult result = sendAndWait(client, request);
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(result)) << std::get<TransportError>(result).description;
    EXPECT_EQ(std::get<HttpResponse>(result).status, 201);
    const auto requests = site.requests("PUT", "/upload");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Content-Length"), std::to_string(bytes.size()));
    // EXPECT_TRUE on == keeps gtest from printing two nine-megabyte strings if they differ.
    EXPECT_TRUE(requests[0].body == bytes);

    // A path that does not exist must give this exact TransportError, and the site's count staying
    // at 1 shows no second PUT went out.
    request.bodyFile = path + ".gone";
    const HttpResult gone = sendAndWait(client, request);
    ASSERT_TRUE(std::holds_alternative<TransportError>(gone));
    EXPECT_EQ(std::get<TransportError>(gone).description, "The file to send could not be read.");
    EXPECT_EQ(site.requests("PUT", "/upload").size(), 1u);
}

TEST_F(QtHttpClientTest, ATimeOutIsTheWholeRequestsDeadlineUnlessItCountsIdleTime)
{
    // 40 bytes, one every 100 ms: never still for long, yet 4 s in all.
    site.reply("GET", "/api/slow",
               Reply::trickling(R"({"text":"a very slow answer indeed"})" + std::string(4, ' '),
                                std::chrono::milliseconds(100)));
    // With a 1000 ms timeout, the first case counts the whole request, so the roughly 4 s answer
    // must fail as timedOut. The second counts only idle time; its 100 ms gaps stay far below the
    // limit, so it must be answered.
    const struct {
        bool whileIdle;
        bool answered;
    } cases[] = {{false, false}, {true, true}};
    QtHttpClient client;
    for (const auto& c : cases) {
        HttpRequest request;
        request.url = site.origin() + "/api/slow";
        request.timeout = std::chrono::milliseconds(1000);
        request.timeoutWhileIdle = c.whileIdle;
        const HttpResult result = sendAndWait(client, request);
        EXPECT_EQ(std::holds_alternative<HttpResponse>(result), c.answered) << c.whileIdle;
        // Only a failure is inspected further, and it must be a time-out rather than any other
        // transport error.
        if (const auto* failure = std::get_if<TransportError>(&result)) {
            EXPECT_TRUE(failure->timedOut) << c.whileIdle;
        }
    }
}

TEST_F(QtHttpClientTest, AnAnswerPastItsBoundFails)
{
    // A bound of 1000 accepts exactly 1000 bytes and rejects 1001, so the bound is inclusive. The
    // streamed answer of unknown length, 600 + 600 = 1200 bytes, must be rejected too. The JSON
    // row keeps the default bound, which must reject 16 MiB plus one byte.
    const struct {
        const char* name;
        Reply reply;
        std::optional<size_t> maxAnswerBytes;
        bool answered;
    } cases[] = {
        {"JSON past 16 MiB", Reply::json(std::string(16 * 1024 * 1024 + 1, ' ')), std::nullopt, false},
        {"a picture at its bound", Reply::file(std::string(1000, 'p'), "image/png"), 1000, true},
        {"a picture past its bound", Reply::file(std::string(1001, 'p'), "image/png"), 1000, false},
        {"an answer of unknown length past its bound", Reply::events({std::string(600, 'a'), std::string(600, 'b')}),
         1000, false},
    };
    QtHttpClient client;
    int index = 0;
    for (const auto& c : cases) {
        const std::string path = "/api/large/" + std::to_string(index++);
        site.reply("GET", path, c.reply);
        HttpRequest request;
        request.url = site.origin() + path;
        // Rows without a bound keep the default from HttpRequest.
        if (c.maxAnswerBytes) request.maxAnswerBytes = *c.maxAnswerBytes;
        const HttpResult result = sendAndWait(client, request);
        ASSERT_EQ(std::holds_alternative<HttpResponse>(result), c.answered) << c.name;
        if (!c.answered) {
            EXPECT_EQ(std::get<TransportError>(result).description, "The answer is too large.") << c.name;
        }
    }
}

// A site that sends faster than the client's thread reads: what waits to be read is bounded, so
// the site is held back and cannot send the whole body, and the request fails as soon as the bound
// is passed.
TEST_F(QtHttpClientTest, AFastBodyPastItsBoundIsCutOffWhileItComes)
{
    // 64 MiB offered against a 1 MiB bound; if the client drained everything, floodedBytes would
    // reach kFloodBytes.
    constexpr size_t kFloodBytes = 64 * 1024 * 1024;
    site.reply("GET", "/api/busy", Reply::json("{}"));
    site.reply("GET", "/api/fast", Reply::flood(kFloodBytes));
    // Both requests are held so they can be released in a set order once both have reached the
    // site.
    site.hold("GET", "/api/busy");
    site.hold("GET", "/api/fast");
    QtHttpClient client;
    std::promise<void> busy;
    std::promise<void> free;
    // This callback blocks the client's thread until free is set; busy tells the test the block
    // has begun.
    client.send(getRequest(site.origin() + "/api/busy"), [&busy, freed = free.get_future().share()](HttpResult) {
        busy.set_value();
        freed.wait();
    });
    std::mutex mutex;
    std::optional<HttpResult> fast;
    client.send(getRequest(site.origin() + "/api/fast", 1024 * 1024), [&](HttpResult r) {
        std::lock_guard<std::mutex> guard(mutex);
        fast = std::move(r);
    });
    // Both requests must be parked at the site before either is released.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return site.held().size() == 2; }));

    // The client's thread is kept busy while the body comes.
    site.release(site.held("GET", "/api/busy")[0].id);
    // /api/fast is released only after busy's callback has entered, so its body arrives while
    // nothing reads it.
    busy.get_future().wait();
    site.release(site.held("GET", "/api/fast")[0].id);
    // The outcome of this wait is not checked. After up to 3 s the thread is freed either way, and
    // the checks that count follow the result.
    FakeSite::waitUntil([&] { return site.floodsOver("/api/fast") > 0; }, std::chrono::seconds(3));
    free.set_value();

    ASSERT_TRUE(FakeSite::waitUntil([&] {
        std::lock_guard<std::mutex> guard(mutex);
        return fast.has_value();
    }));
    ASSERT_TRUE(std::holds_alternative<TransportError>(*fast));
    EXPECT_EQ(std::get<TransportError>(*fast).description, "The answer is too large.");
    ASSERT_TRUE(FakeSite::waitUntil([&] { return site.floodsOver("/api/fast") > 0; }));
    // Fewer bytes than offered shows the site was held back instead of pushing the whole flood
    // through.
    EXPECT_LT(site.floodedBytes("/api/fast"), kFloodBytes);
}

// An answer whose body breaks on the way is no answer, whatever its status said: a gzip bomb stops
// Qt's decompression, and what came until then is a cut body.
TEST_F(QtHttpClientTest, AnAnswerThatBreaksOnTheWayIsATransportFailure)
{
    // Past the 10 MiB from which Qt checks the ratio, and under the answer bound.
    const std::string bomb = test::gzipOfZeros(64 * 1024 * 1024);
    // Both rows send the same bomb with Content-Encoding gzip, once under 200 and once under 404,
    // and neither may come back as an HttpResponse.
    const struct {
        const char* name;
        int status;
        std::string body;
    } cases[] = {
        {"a gzip bomb answered 200", 200, bomb},
        {"a gzip bomb answered 404", 404, bomb},
    };
    QtHttpClient client;
    int index = 0;
    for (const auto& c : cases) {
        const std::string path = "/api/broken/" + std::to_string(index++);
        Reply reply = Reply::text(c.status, c.body, "application/json");
        reply.headers = {{"Content-Encoding", "gzip"}};
        site.reply("GET", path, reply);
        const HttpResult result = sendAndWait(client, getRequest(site.origin() + path));
        const auto* answer = std::get_if<HttpResponse>(&result);
        // gtest builds this message only when the check fails, that is when answer is non-null, so
        // answer->status is only read then.
        EXPECT_FALSE(answer) << c.name << ": status " << answer->status << ", " << answer->body.size() << " bytes";
    }
}

TEST_F(QtHttpClientTest, PollsThatTrickleNeverHoldBackTheRecordingsRequests)
{
    // Answers that never end within the test, yet never stand still.
    site.reply("GET", "/api/poll", Reply::trickling(std::string(1000, ' '), std::chrono::milliseconds(500)));
    site.reply("POST", "/api/live/start", Reply::json("{}", 201));
    auto client = std::make_shared<QtHttpClient>();
    // Held by shared_ptr and captured by value, so the callback never refers to the test's stack,
    // whenever it runs.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    for (int i = 0; i < 8; ++i) {
        HttpRequest poll;
        poll.url = site.origin() + "/api/poll";
        poll.timeout = std::chrono::milliseconds(60000);
        client->send(std::move(poll), [](HttpResult) {});
    }
    // Every connection the polls may take is taken.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return site.requests("GET", "/api/poll").size() >= 6; }));

    HttpRequest start;
    start.method = "POST";
    start.url = site.origin() + "/api/live/start";
    start.body = "{}";
    // Sent on the recording lane, this request must still get an HttpResponse while the polls
    // occupy the connections.
    start.lane = HttpLane::recording;
    client->send(std::move(start),
                 [answered](HttpResult result) { *answered = std::holds_alternative<HttpResponse>(result); });
    EXPECT_TRUE(FakeSite::waitUntil([&] { return answered->load(); }));
}

// The site closes every connection, so each request is a handshake: with a bound of one, the
// connections are let go after each answer, but never under a request still waiting.
TEST_F(QtHttpClientTest, LettingConnectionsGoSparesARequestUnderWay)
{
    site.reply("GET", "/api/slow", Reply::json(R"({"slow":true})"));
    site.reply("GET", "/api/quick", Reply::json(R"({"quick":true})"));
    site.hold("GET", "/api/slow");
    // A bound of one. /api/slow is held open while three /api/quick requests each run to
    // completion. Then slow must still finish with its own body, and a further quick request must
    // still work.
    QtHttpClient client(1);
    const auto get = [&](const std::string& path) {
        HttpRequest request;
        request.method = "GET";
        request.url = site.origin() + path;
        return request;
    };

    std::mutex mutex;
    std::optional<HttpResult> slow;
    client.send(get("/api/slow"), [&](HttpResult r) {
        std::lock_guard<std::mutex> guard(mutex);
        slow = std::move(r);
    });
    // The quick requests start only once slow is known to be waiting at the site.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return site.held("GET", "/api/slow").size() == 1; }));
    for (int i = 0; i < 3; ++i) {
        const HttpResult quick = sendAndWait(client, get("/api/quick"));
        ASSERT_TRUE(std::holds_alternative<HttpResponse>(quick)) << std::get<TransportError>(quick).description;
    }

    site.release(site.held("GET", "/api/slow")[0].id);
    ASSERT_TRUE(FakeSite::waitUntil([&] {
        std::lock_guard<std::mutex> guard(mutex);
        return slow.has_value();
    }));
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(*slow)) << std::get<TransportError>(*slow).description;
    EXPECT_EQ(std::get<HttpResponse>(*slow).body, R"({"slow":true})");
    const HttpResult after = sendAndWait(client, get("/api/quick"));
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(after)) << std::get<TransportError>(after).description;
}

// A reply that finishes while the client is being destroyed: its queue is going, and the reply
// still reaches its caller or is dropped with the queue.
TEST_F(QtHttpClientTest, AReplyFinishingWhileTheClientGoesIsHandledOrDropped)
{
    site.reply("GET", "/api/first", Reply::json("{}"));
    site.reply("GET", "/api/second", Reply::json("{}"));
    site.reply("GET", "/api/late", Reply::json("{}"));
    site.hold("GET", "/api/second");
    site.hold("GET", "/api/late");
    auto client = std::make_unique<QtHttpClient>();
    const auto get = [&](const std::string& path) {
        HttpRequest request;
        request.method = "GET";
        request.url = site.origin() + path;
        return request;
    };
    // An answer that keeps the client's thread busy until its gate opens.
    struct Gate {
        // entered is set when the callback starts; the callback then waits on opened, so it blocks
        // until the test sets it.
        std::promise<void> entered;
        std::promise<void> opened;
    };
    Gate first;
    Gate second;
    const auto waitAt = [](Gate& gate) {
        return [&gate, open = gate.opened.get_future().share()](HttpResult) {
            gate.entered.set_value();
            open.wait();
        };
    };
    // late and second go out first and are held; first's callback then occupies the thread until
    // its gate opens.
    client->send(get("/api/late"), [](HttpResult) {});
    client->send(get("/api/second"), waitAt(second));
    ASSERT_TRUE(FakeSite::waitUntil([&] { return site.held().size() == 2; }));
    client->send(get("/api/first"), waitAt(first));
    first.entered.get_future().wait();

    // Both held answers arrive behind the busy thread, the second one's first; the thread then
    // takes them in one go, and the late one finishes after the destruction began.
    const auto release = [&](const std::string& path) {
        site.release(site.held("GET", path)[0].id);
        // The 100 ms pause lets each released answer reach the client before the next, keeping
        // second ahead of late.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    release("/api/second");
    release("/api/late");
    first.opened.set_value();
    // Once second's callback has entered, the thread is blocked again. The opener frees it 200 ms
    // later, while client.reset() is already under way, so late finishes during destruction.
    second.entered.get_future().wait();
    std::thread opener([&second] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        second.opened.set_value();
    });
    client.reset();
    // Passing means reaching here without a crash or hang; opener must be joined because a
    // joinable std::thread that is destroyed ends the process.
    opener.join();
}
