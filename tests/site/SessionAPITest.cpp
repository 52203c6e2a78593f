/*
 * Tests SessionAPI, which sends JSON requests through a SiteConnection holding an HTTP client and
 * a DeviceKeyStore, and mapAnswer, which turns an HTTP or transport result into an ApiResult.
 * ApiFixture wires fakes to one ManualScheduler on virtual time. run makes one call with a 30 s
 * timeout, drains the scheduler and returns what was delivered. The key store reads through
 * FakeSecretStore, so requests can be held until that read completes.
 */
#include "platform/desktop/DeviceKeyStore.h"
#include "site/SessionAPI.h"
#include "support/FakeHttpClient.h"
#include "support/FakeSecretStore.h"
#include "support/ManualScheduler.h"
#include "util/ProcessConstants.h"
#include "util/ShortText.h"

#include <gtest/gtest.h>

using namespace norvex;
using test::FakeHttpClient;

namespace {

struct ApiFixture {
    std::shared_ptr<test::VirtualTime> time = std::make_shared<test::VirtualTime>();
    std::shared_ptr<test::ManualScheduler> main = std::make_shared<test::ManualScheduler>(time, "main");
    std::shared_ptr<FakeHttpClient> http = std::make_shared<FakeHttpClient>();
    std::shared_ptr<test::FakeSecretStore> secrets = std::make_shared<test::FakeSecretStore>(main);
    std::shared_ptr<DeviceKeyStore> keys = std::make_shared<DeviceKeyStore>(secrets, main);
    SessionAPI api{ORIGINS[0], "abcdefghijklmnopqrst", std::nullopt,
                   std::make_shared<SiteConnection>(SiteConnection{http, keys})};

    ApiResult run(const std::string& method, const std::string& path, std::optional<Json::Value> body = std::nullopt)
    {
        std::optional<ApiResult> result;
        api.call(method, path, body, 30, [&](ApiResult r) { result = std::move(r); });
        time->runUntilIdle();
        // When the callback never ran, the result is a "no answer" transport failure, so the
        // caller's checks fail instead of reading an empty optional.
        return result.value_or(ApiResult::failure(TransportError{"no answer"}));
    }
};

}  // namespace

TEST(SessionAPI, MapsEveryAnswerByTheSiteRules)
{
    // A long text keeps its first characters as they are, line breaks and all; a body stays whole.
    const std::string longText = "Quota exceeded.\nDetails: " + std::string(100000, 'x');
    // The kept prefix is 25 characters, and adding kShortTextMostCharacters minus 26 x's and the
    // ellipsis makes exactly kShortTextMostCharacters characters. The trailing line feed of the
    // long body is trimmed first.
    const std::string longTextShown =
        "Quota exceeded.\nDetails: " + std::string(kShortTextMostCharacters - 26, 'x') + "…";
    // Success passes the body through unchanged, even at 1000 characters. For errors, surrounding
    // white space, including no-break, ideographic and line-separator spaces, is trimmed. An empty
    // result or a text starting with "<" becomes "The site answered N.", while plain text or JSON
    // becomes the message and invalid bytes are replaced.
    const struct {
        HttpResult answer;
        bool ok;
        std::string message;
        int status;
    } cases[] = {
        {HttpResponse{200, R"({"a":1})"}, true, R"({"a":1})", 0},
        {HttpResponse{204, ""}, true, "", 0},
        {HttpResponse{404, "No such session.\n"}, false, "No such session.", 404},
        {HttpResponse{502, "<html><body>Bad gateway</body></html>"}, false, "The site answered 502.", 502},
        {HttpResponse{502, "   \n "}, false, "The site answered 502.", 502},
        {HttpResponse{502, ""}, false, "The site answered 502.", 502},
        {HttpResponse{500, "  <p>oops</p>"}, false, "The site answered 500.", 500},
        // White space beyond ASCII: no-break spaces and a line separator.
        {HttpResponse{503, "\xC2\xA0\xE2\x80\xA8"}, false, "The site answered 503.", 503},
        {HttpResponse{500, "\xC2\xA0<html></html>"}, false, "The site answered 500.", 500},
        {HttpResponse{429, "\xE3\x80\x80Slow down.\xC2\xA0\n"}, false, "Slow down.", 429},
        {HttpResponse{409, R"({"error":"taken"})"}, false, R"({"error":"taken"})", 409},
        {HttpResponse{0, ""}, false, "The site answered 0.", 0},
        {HttpResponse{400, "bad \xff byte"}, false, "bad \xEF\xBF\xBD byte", 400},
        {HttpResponse{500, longText + "\n"}, false, longTextShown, 500},
        {HttpResponse{200, std::string(1000, 'x')}, true, std::string(1000, 'x'), 0},
    };
    for (const auto& c : cases) {
        const ApiResult result = mapAnswer(c.answer);
        ASSERT_EQ(result.ok(), c.ok) << c.message;
        if (c.ok) {
            EXPECT_EQ(result.body(), c.message);
        } else {
            ASSERT_TRUE(result.apiError());
            EXPECT_EQ(*result.apiError(), (ApiError{c.message, c.status}));
        }
    }
    const ApiResult transport = mapAnswer(TransportError{"timed out", true});
    ASSERT_TRUE(transport.transportError());
    EXPECT_EQ(transport.transportError()->description, "timed out");
    // A transport failure carries no site message, so messageOr returns the caller's fallback.
    EXPECT_EQ(transport.messageOr("Could not reach the site."), "Could not reach the site.");
}

TEST(SessionAPI, HeadersFollowKeyClaimAndBody)
{
    ApiFixture f;
    f.http->reply("GET", f.api.site + "/api/x", 200, "{}");
    f.http->reply("POST", f.api.site + "/api/x", 204);

    // A GET without a key or body sends only Accept, and the call's 30 becomes a 30000 ms timeout.
    f.run("GET", "/api/x");
    auto request = f.http->requests().back();
    EXPECT_EQ(request.headers, (std::vector<std::pair<std::string, std::string>>{{"Accept", "application/json"}}));
    EXPECT_FALSE(request.body);
    EXPECT_EQ(request.timeout, std::chrono::milliseconds(30000));

    f.keys->store("");
    f.api.claim = "";
    // With a stored key and a set claim, Authorization and the claim header follow Accept, and a
    // body adds Content-Type last. The JSON is sent compact.
    f.run("POST", "/api/x", Json::Value{{"text", "hi"}});
    request = f.http->requests().back();
    EXPECT_EQ(request.headers,
              (std::vector<std::pair<std::string, std::string>>{{"Accept", "application/json"},
                                                                {"Authorization", "Bearer "},
                                                                {"X-Norvex-Claim-Key", ""},
                                                                {"Content-Type", "application/json"}}));
    EXPECT_EQ(request.body, R"({"text":"hi"})");
}

TEST(SessionAPI, KeysNeverGoToAForeignSite)
{
    ApiFixture f;
    f.keys->store("device-key");
    f.api.claim = "claim";
    // Switching the site to an origin other than the fixture's means neither the device key nor
    // the claim is sent, although the request still goes out.
    f.api.site = "https://elsewhere.example";
    f.http->reply("GET", "https://elsewhere.example/api/x", 200);
    f.run("GET", "/api/x");
    const auto request = f.http->requests().back();
    EXPECT_FALSE(FakeHttpClient::hasHeader(request, "Authorization"));
    EXPECT_FALSE(FakeHttpClient::hasHeader(request, "X-Norvex-Claim-Key"));
}

TEST(SessionAPI, BadAddressOrUnserialisableBodySendsNothing)
{
    ApiFixture f;
    // An unparsable host fails with "Bad address." and status 0. A body holding an invalid byte
    // fails as a transport error, and neither fixture's HTTP client records a request.
    f.api.site = "https://bad host";
    const ApiResult bad = f.run("GET", "/api/x");
    ASSERT_TRUE(bad.apiError());
    EXPECT_EQ(*bad.apiError(), (ApiError{"Bad address.", 0}));

    ApiFixture g;
    const ApiResult unsendable = g.run("POST", "/api/x", Json::Value{{"text", "\xff"}});
    EXPECT_TRUE(unsendable.transportError());
    EXPECT_TRUE(f.http->requests().empty());
    EXPECT_TRUE(g.http->requests().empty());
}

TEST(SessionAPI, DeliversOnTheGivenScheduler)
{
    ApiFixture f;
    auto other = std::make_shared<test::ManualScheduler>(f.time, "other");
    f.http->reply("GET", f.api.site + "/api/x", 200, "ok");
    std::optional<std::string> body;
    bool onOther = false;
    // This overload takes the scheduler for the callback. Nothing is delivered synchronously, and
    // the result arrives while the other scheduler is current.
    f.api.call("GET", "/api/x", std::nullopt, 10, other, [&](ApiResult r) {
        body = r.body();
        onOther = other->isCurrent();
    });
    EXPECT_FALSE(body);
    f.time->runUntilIdle();
    EXPECT_EQ(body, "ok");
    EXPECT_TRUE(onOther);
}

TEST(SessionAPI, RequestsWaitForTheKeyAndAFailedReadIsTriedAgain)
{
    ApiFixture f;
    f.http->reply("GET", f.api.site + "/api/x", 200, "{}");
    // "(not sent)" means the request has not reached the HTTP client yet, and "(none)" means it
    // went out without Authorization.
    const auto authorization = [&](size_t index) {
        const auto requests = f.http->requests();
        if (index >= requests.size()) return std::string("(not sent)");
        for (const auto& [name, value] : requests[index].headers)
            if (name == "Authorization") return value;
        return std::string("(none)");
    };
    const auto ignore = [](ApiResult) {};

    // A keyring still locked at login: the request goes without a key, and nothing is kept.
    f.secrets->available = false;
    f.api.call("GET", "/api/x", std::nullopt, 10, ignore);
    EXPECT_EQ(authorization(0), "(not sent)") << "sent before the key was read";
    f.time->runUntilIdle();
    EXPECT_EQ(authorization(0), "(none)");
    EXPECT_FALSE(f.keys->current());

    // Unlocked: the next request reads again and waits for it.
    f.secrets->available = true;
    f.secrets->write("deviceKey", "stored", [](bool) {});
    f.api.call("GET", "/api/x", std::nullopt, 10, ignore);
    EXPECT_EQ(authorization(1), "(not sent)");
    f.time->runUntilIdle();
    EXPECT_EQ(authorization(1), "Bearer stored");

    // Known now: sent at once, without another read.
    f.api.call("GET", "/api/x", std::nullopt, 10, ignore);
    EXPECT_EQ(authorization(2), "Bearer stored");
    // Two reads in total: the third call uses the key kept from the second.
    EXPECT_EQ(f.secrets->reads.load(), 2);
}
