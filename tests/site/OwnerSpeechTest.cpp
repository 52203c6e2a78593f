/*
 * Checks how OwnerSpeech collects the owner's speaking and silent edges and posts them in batches
 * to the session's mic-speech endpoint. It runs on a manual scheduler and a virtual clock, so
 * every timer fires at an exact moment. The tests cover the 2 s batching window, immediate flush,
 * a timer that outlives its owner, rounding to whole milliseconds, and a failure log that is
 * written once and never shows the token.
 */
#include "site/OwnerSpeech.h"
#include "support/FakeHttpClient.h"
#include "support/LogFileText.h"
#include "support/ManualScheduler.h"
#include "support/TestToken.h"
#include "util/ProcessConstants.h"

#include <gtest/gtest.h>

using namespace norvex;
using norvex::test::kToken;
using test::FakeHttpClient;

namespace {

// The virtual clock drives the scheduler, and the fake HTTP client answers 204 on the endpoint by
// default so that posts succeed.
struct SpeechFixture {
    std::shared_ptr<test::VirtualTime> time = std::make_shared<test::VirtualTime>();
    std::shared_ptr<test::ManualScheduler> queue = std::make_shared<test::ManualScheduler>(time, "norvex.ownerspeech");
    std::shared_ptr<FakeHttpClient> http = std::make_shared<FakeHttpClient>();
    std::string endpoint = ORIGINS[0] + "/api/live/" + kToken + "/mic-speech";
    std::shared_ptr<OwnerSpeech> speech = std::make_shared<OwnerSpeech>(
        SessionAPI{ORIGINS[0], kToken, std::nullopt, std::make_shared<SiteConnection>(SiteConnection{http, nullptr})},
        "You", queue);

    SpeechFixture() { http->reply("POST", endpoint, 204); }

    // A wall-clock moment the given number of milliseconds after the virtual now.
    std::chrono::system_clock::time_point at(int ms) const { return time->wallNow() + std::chrono::milliseconds(ms); }
    std::vector<Json::Value> postedEvents() const
    {
        std::vector<Json::Value> posts;
        for (const HttpRequest& request : http->requests()) posts.push_back((*Json::parse(*request.body))["events"]);
        return posts;
    }
};

// Counts matches that may overlap, by searching again one character past each hit.
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

// The first edge arms a 2000 ms timer. Edges at 0, 500 and 1500 ms wait in one batch, nothing is
// sent at 1999 ms, and at 2000 ms one POST carries all three, each with its epoch milliseconds.
TEST(OwnerSpeech, EdgesWithinTwoSecondsGoOutAsOneBatch)
{
    SpeechFixture f;
    const std::int64_t base = f.time->wallNow().time_since_epoch() / std::chrono::milliseconds(1);
    f.speech->add(true, f.at(0));
    f.time->advance(Millis(500));
    f.speech->add(false, f.at(0));
    f.time->advance(Millis(1000));
    f.speech->add(true, f.at(0));
    f.time->advance(Millis(499));
    EXPECT_TRUE(f.http->requests().empty());
    f.time->advance(Millis(1));

    ASSERT_EQ(f.http->requests().size(), 1u);
    const HttpRequest request = f.http->requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, f.endpoint);
    EXPECT_EQ(request.timeout, Millis(10000));
    EXPECT_EQ(*Json::parse(*request.body),
              (Json::Value{{"events",
                            {{{"name", "You"}, {"at", base}, {"speaking", true}},
                             {{"name", "You"}, {"at", base + 500}, {"speaking", false}},
                             {{"name", "You"}, {"at", base + 1500}, {"speaking", true}}}}}));

    // A steady stream of edges gives one post about every 2 s, never one per edge.
    for (int i = 0; i < 10; ++i) {
        f.speech->add(i % 2 == 0, f.at(0));
        f.time->advance(Millis(400));
    }
    f.time->runAll();
    EXPECT_EQ(f.http->requests().size(), 3u);
}

TEST(OwnerSpeech, FlushPostsAtOnceAndTheTimerThenFindsNothing)
{
    SpeechFixture f;
    f.speech->flush();
    f.time->runUntilIdle();
    EXPECT_TRUE(f.http->requests().empty());

    f.speech->add(true, f.at(0));
    f.speech->flush();
    f.time->runUntilIdle();
    EXPECT_EQ(f.http->requests().size(), 1u);
    // The flush emptied the batch, so the timer finds nothing to send when it fires.
    f.time->runAll();
    EXPECT_EQ(f.http->requests().size(), 1u);
}

// After the test drops its pointer, the pending batch is still posted when the timer runs, and the
// object is gone once that has happened.
TEST(OwnerSpeech, AnArmedTimerOutlivesItsOwner)
{
    SpeechFixture f;
    f.speech->add(true, f.at(0));
    std::weak_ptr<OwnerSpeech> weak = f.speech;
    f.speech.reset();
    f.time->runAll();
    EXPECT_EQ(f.http->requests().size(), 1u);
    EXPECT_TRUE(weak.expired());
}

TEST(OwnerSpeech, MomentsRoundToTheNearestMillisecondHalvesAway)
{
    using std::chrono::microseconds;
    const std::chrono::system_clock::time_point epoch{};
    // Rounds to the nearest millisecond with halves going away from zero, so 62.5 ms gives 63 and
    // -62.5 ms gives -63.
    EXPECT_EQ(OwnerSpeech::epochMillis(epoch + microseconds(62500)), 63);
    EXPECT_EQ(OwnerSpeech::epochMillis(epoch + microseconds(62200)), 62);
    EXPECT_EQ(OwnerSpeech::epochMillis(epoch - microseconds(62500)), -63);
    EXPECT_EQ(OwnerSpeech::epochMillis(epoch + std::chrono::seconds(1740819600)), 1740819600000);
}

TEST(OwnerSpeech, OnlyTheFirstFailureIsLogged)
{
    SpeechFixture f;
    f.http->reply("POST", f.endpoint, 503, "Try again later.\n");
    // The log file is shared across tests, so the count starts from its current value.
    const size_t before = occurrences(test::logFileText(), "owner voice: not delivered:");
    for (int i = 0; i < 2; ++i) {
        f.speech->add(true, f.at(0));
        f.speech->flush();
        f.time->runUntilIdle();
    }
    f.time->runAll();
    EXPECT_EQ(f.http->requests().size(), 2u);
    const std::string text = test::logFileText();
    // Both posts were tried, yet only one "not delivered" line was added, and it includes the
    // reply body.
    EXPECT_EQ(occurrences(text, "owner voice: not delivered:"), before + 1);
    EXPECT_NE(text.find("owner voice: not delivered: Try again later."), std::string::npos);
}

TEST(OwnerSpeech, TheFailureLineNeverCarriesTheSessionToken)
{
    const std::string token = "zyxwvutsrqponmlkjihg";
    SpeechFixture f;
    const std::string path = "/api/live/" + token + "/mic-speech";
    f.http->reply("POST", ORIGINS[0] + path, 404, "No live session at " + path + "\n");
    // A second OwnerSpeech with its own token. The failure body repeats the path that holds the
    // token, yet the log keeps only the text up to /api/live/.
    auto speech = std::make_shared<OwnerSpeech>(
        SessionAPI{ORIGINS[0], token, std::nullopt, std::make_shared<SiteConnection>(SiteConnection{f.http, nullptr})},
        "You", f.queue);
    speech->add(true, f.at(0));
    speech->flush();
    f.time->runAll();
    ASSERT_EQ(f.http->requests().size(), 1u);
    const std::string text = test::logFileText();
    EXPECT_NE(text.find("owner voice: not delivered: No live session at /api/live/"), std::string::npos);
    EXPECT_EQ(text.find(token), std::string::npos);
}
