/*
 * Tests the start request and the reading of its reply as pure functions over HTTP values.
 * startRequest builds a POST with headers and a JSON body; readStartReply turns a status and body
 * into a kind with a page, claim, video flag, status and reason; sessionToken takes the token out
 * of a page address. Time and locale are passed in, so the title is fixed for a given moment and
 * language.
 */
#include "app/core/StartRequest.h"
#include "support/FakeHttpClient.h"
#include "support/TestToken.h"
#include "util/Json.h"
#include "util/ShortText.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace norvex;
using norvex::test::kToken;
using test::FakeHttpClient;

namespace {

const std::string kOrigin = "https://app.norvex.example";

// A fixed moment in a named zone keeps the title's date part and the timeZone field stable.
QDateTime mondayAfternoon()
{
    return QDateTime(QDate(2025, 3, 3), QTime(14, 5), QTimeZone("Europe/London"));
}

}  // namespace

TEST(StartRequest, AsksForASessionWithAClaimKeyAndTheKeyWhenStored)
{
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    // Runs once with a stored key and once without. Only the Authorization header differs, and the
    // claim header is sent either way.
    for (const std::optional<std::string>& key :
         {std::optional<std::string>("device-key-1"), std::optional<std::string>()}) {
        const HttpRequest request = startRequest(kOrigin, "Meeting", false, key, mondayAfternoon(), english);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.url, kOrigin + "/api/live/start");
        EXPECT_EQ(request.timeout, std::chrono::milliseconds(60000));
        EXPECT_EQ(FakeHttpClient::header(request, "Accept"), "application/json");
        EXPECT_EQ(FakeHttpClient::header(request, "Content-Type"), "application/json");
        EXPECT_EQ(FakeHttpClient::header(request, "X-Norvex-Claim"), "1");
        EXPECT_EQ(FakeHttpClient::hasHeader(request, "Authorization"), key.has_value());
        if (key) {
            EXPECT_EQ(FakeHttpClient::header(request, "Authorization"), "Bearer device-key-1");
        }
        ASSERT_TRUE(request.body);
        const auto body = Json::parse(*request.body);
        ASSERT_TRUE(body);
        // The title joins the name with the local day, date and time using a middle dot; auto and
        // timeZone come from the arguments and the moment.
        EXPECT_EQ(*body,
                  (Json::Value{
                      {"title", "Meeting \u00b7 Mon 3 Mar, 14:05"}, {"auto", false}, {"timeZone", "Europe/London"}}));
    }
    // A German locale changes the day and month names, and true is carried into auto.
    const HttpRequest automatic =
        startRequest(kOrigin, "Zoom call", true, std::nullopt, mondayAfternoon(), QLocale(QLocale::German));
    EXPECT_EQ((*Json::parse(*automatic.body))["title"], "Zoom call \u00b7 Mo. 3 März, 14:05");
    EXPECT_EQ((*Json::parse(*automatic.body))["auto"], true);
}

TEST(StartRequest, RepliesReadAsTheSessionABotAFailureOrNoAnswer)
{
    using Kind = StartReply::Kind;
    // Relative page URLs are resolved against the origin, which gives this expected page for "/r/"
    // replies.
    const std::string page = kOrigin + "/r/" + kToken;
    // A 409 reads as botAlready only for an automatic, uncancelled start whose bot is a string;
    // otherwise it fails with the body as its reason. A claim or keep of the wrong type is ignored
    // without failing the reply.
    const struct {
        const char* name;
        HttpResult reply;
        bool automatic;
        bool cancelled;
        Kind kind;
        std::string page;
        std::optional<std::string> claim;
        bool video;
        int status;
        std::string reason;
    } cases[] = {
        {"relative page", HttpResponse{201, R"({"url":"/r/)" + kToken + R"("})"}, false, false, Kind::created, page,
         std::nullopt, false, 201, "The site answered 201."},
        {"absolute page elsewhere", HttpResponse{201, R"({"url":"https://live.norvex.example/r/)" + kToken + R"("})"},
         false, false, Kind::created, "https://live.norvex.example/r/" + kToken, std::nullopt, false, 201, ""},
        {"claim and video", HttpResponse{201, R"({"url":"/r/)" + kToken + R"(","claim":"k1","keep":{"video":true}})"},
         true, false, Kind::created, page, "k1", true, 201, ""},
        {"mistyped claim and keep",
         HttpResponse{201, R"({"url":"/r/)" + kToken + R"(","claim":7,"keep":{"video":"yes"}})"}, false, false,
         Kind::created, page, std::nullopt, false, 201, ""},
        {"201 without a page", HttpResponse{201, R"({"claim":"k1"})"}, false, false, Kind::failed, "", std::nullopt,
         false, 201, "The site answered 201."},
        {"201 empty", HttpResponse{201, ""}, false, false, Kind::failed, "", std::nullopt, false, 201,
         "no answer from app.norvex.example"},
        {"409 to an automatic start", HttpResponse{409, R"({"bot":"b1"})"}, true, false, Kind::botAlready, "",
         std::nullopt, false, 409, ""},
        {"409 to a manual start", HttpResponse{409, R"({"bot":"b1"})"}, false, false, Kind::failed, "", std::nullopt,
         false, 409, R"({"bot":"b1"})"},
        {"409 after a cancel", HttpResponse{409, R"({"bot":"b1"})"}, true, true, Kind::failed, "", std::nullopt, false,
         409, R"({"bot":"b1"})"},
        {"409 without a bot", HttpResponse{409, R"({"bot":5})"}, true, false, Kind::failed, "", std::nullopt, false,
         409, R"({"bot":5})"},
        {"502 page of markup", HttpResponse{502, "  <html><body>Bad gateway</body></html>"}, false, false, Kind::failed,
         "", std::nullopt, false, 502, "The site answered 502."},
        {"503 text", HttpResponse{503, "\n Busy, try later. \n"}, false, false, Kind::failed, "", std::nullopt, false,
         503, "Busy, try later."},
        {"500 empty", HttpResponse{500, ""}, false, false, Kind::failed, "", std::nullopt, false, 500,
         "no answer from app.norvex.example"},
        {"500 blanks only", HttpResponse{500, "\u00a0 \n"}, false, false, Kind::failed, "", std::nullopt, false, 500,
         "no answer from app.norvex.example"},
        {"500 not UTF-8", HttpResponse{500, "\xff\xfe"}, false, false, Kind::failed, "", std::nullopt, false, 500,
         "no answer from app.norvex.example"},
        {"500 long text", HttpResponse{500, "Busy:\n" + std::string(100000, 'b')}, false, false, Kind::failed, "",
         std::nullopt, false, 500, "Busy:\n" + std::string(kShortTextMostCharacters - 7, 'b') + "…"},
        {"no answer", TransportError{"Connection refused"}, false, false, Kind::noAnswer, "", std::nullopt, false, 0,
         "Connection refused"},
    };
    // Reasons: readable text is trimmed; markup gives "The site answered N."; empty, blank or
    // non-UTF-8 bodies give no answer from the host. Long text is cut so that 6 prefix characters
    // plus kShortTextMostCharacters - 7 b's plus the ellipsis make exactly
    // kShortTextMostCharacters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StartReply read = readStartReply(c.reply, kOrigin, c.automatic, c.cancelled);
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.status, c.status);
        // Created replies are checked for page, claim and video. botAlready carries nothing more,
        // and every other kind is checked for its reason.
        if (c.kind == Kind::created) {
            EXPECT_EQ(read.page, c.page);
            EXPECT_EQ(read.claim, c.claim);
            EXPECT_EQ(read.video, c.video);
        } else if (c.kind != Kind::botAlready) {
            EXPECT_EQ(read.reason, c.reason);
        }
    }
}

TEST(StartRequest, OnlyATokenOfTheSessionFormIsTakenFromAPage)
{
    // A trailing path after the token is allowed. An encoded path, a string of another form, or a
    // missing token gives no token.
    const struct {
        std::string page;
        std::optional<std::string> token;
    } cases[] = {
        {kOrigin + "/r/" + kToken, kToken},
        {kOrigin + "/r/" + kToken + "/documents", kToken},
        {kOrigin + "/r/..%2F..%2Fapi%2Fme", std::nullopt},
        {kOrigin + "/r/ABCDEFGHIJKLMNOPQRST", std::nullopt},
        {kOrigin + "/r", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(sessionToken(c.page), c.token) << c.page;
}
