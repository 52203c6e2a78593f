/*
 * Tests VideoUpload, which sends a finished recording from the Unsent folder with one PUT to the
 * site's media address, authorized by the device key. By the answer, it then deletes, renames or
 * keeps the file. Failed server answers are retried on the background scheduler every three
 * minutes, up to the given number of tries. sendLeftovers makes one try for each well-named file
 * left in Unsent. The key store reads and writes through the same scheduler, and all of it runs on
 * one VirtualTime, so a retry or key read happens only when a test moves the clock.
 */
#include "capture/VideoUpload.h"
#include "platform/desktop/DeviceKeyStore.h"
#include "support/FakeHttpClient.h"
#include "support/FakeSecretStore.h"
#include "support/LogFileText.h"
#include "support/ManualScheduler.h"
#include "support/TestToken.h"
#include "util/ProcessConstants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

using namespace norvex;
using norvex::test::kToken;
namespace fs = std::filesystem;

namespace {

// Sent as X-Media-Started-At and used in unsentName.
const std::int64_t kStartedAt = 1760000000123;

struct UploadFixture : ::testing::Test {
    std::shared_ptr<test::VirtualTime> time = std::make_shared<test::VirtualTime>();
    std::shared_ptr<test::ManualScheduler> background = std::make_shared<test::ManualScheduler>(time, "background");
    std::shared_ptr<test::FakeHttpClient> http = std::make_shared<test::FakeHttpClient>();
    std::shared_ptr<test::FakeSecretStore> secrets = std::make_shared<test::FakeSecretStore>(background);
    std::shared_ptr<DeviceKeyStore> keys = std::make_shared<DeviceKeyStore>(secrets, background);
    std::shared_ptr<VideoUpload> upload = VideoUpload::make({http, keys, background});
    std::string unsent = VideoUpload::folder("Unsent");
    test::LogTail log;

    UploadFixture()
    {
        // The store goes through the background queue, so it is drained before any send can read
        // the key.
        keys->store("device-key-1");
        time->runUntilIdle();
        // Calling folder again creates Unsent afresh, as FoldersAreOwnerOnly shows folder doing
        // for Recording and its parent.
        fs::remove_all(unsent);
        unsent = VideoUpload::folder("Unsent");
    }
    // A retry still waiting holds the upload, which holds its scheduler and so this clock.
    ~UploadFixture() override { time->dropPending(); }

    std::string put(const std::string& site = ORIGINS[0], const std::string& token = kToken) const
    {
        // The address every send is expected to PUT to.
        return site + "/api/live/" + token + "/media/video";
    }

    // 1500000 bytes by default, which the sent log line reports as 1.5 MB.
    std::string video(const std::string& name, size_t bytes = 1500000)
    {
        const std::string path = unsent + "/" + name;
        std::ofstream(path) << std::string(bytes, 'v');
        return path;
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(unsent)) found.push_back(entry.path().filename().string());
        // Sorted so comparisons do not depend on directory order.
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(UploadFixture, OnePutWithTheKeyTheStartAndTheFileAsBody)
{
    const std::string file = video(VideoUpload::unsentName(kToken, kStartedAt));
    http->reply("PUT", put(), 201);
    // The last two arguments are the try number and the total tries; 1 of 4 would allow retries,
    // but a 201 ends it at once.
    upload->send(file, ORIGINS[0], kToken, kStartedAt, 1, 4);

    ASSERT_EQ(http->requests().size(), 1u);
    const HttpRequest request = http->requests()[0];
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.url, put());
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // Header order is compared as well as content.
    EXPECT_EQ(request.headers, (Headers{{"Authorization", "Bearer device-key-1"},
                                        {"Content-Type", "video/mp4"},
                                        {"X-Media-Started-At", "1760000000123"}}));
    // The body is streamed from the file path, with no in-memory body.
    EXPECT_EQ(request.bodyFile, file);
    EXPECT_FALSE(request.body);
    EXPECT_EQ(request.timeout, std::chrono::seconds(60));
    // A 201 deletes the sent file.
    EXPECT_TRUE(names().empty());
    EXPECT_NE(log.added().find("Z video: sent (201), 1.5 MB\n"), std::string::npos) << log.added();
}

// One row of the answer table: what the server or transport said, the names left in Unsent and the
// expected log line.
struct Outcome {
    HttpResult answer;
    std::vector<std::string> left;  // what stays in Unsent
    std::string line;
};

TEST_F(UploadFixture, WhatEachAnswerDoesToTheFile)
{
    const std::string name = VideoUpload::unsentName(kToken, kStartedAt);
    // 409 and 410 delete the file. 507 renames it to .no-room.mp4, which is never sent again. Any
    // other failure, including a redirect or a transport error with or without text, keeps the
    // name for the next launch.
    const std::vector<Outcome> outcomes{
        {HttpResponse{409, ""}, {}, "video: the server does not want it (409); deleted"},
        {HttpResponse{410, ""}, {}, "video: the server does not want it (410); deleted"},
        {HttpResponse{507, ""},
         {kToken + "-1760000000123.no-room.mp4"},
         "video: the server has no room for it (507); kept in Unsent, not sent again"},
        {HttpResponse{404, ""},
         {name},
         "video: upload failed (404); kept in Unsent, tried again when the app next opens"},
        {HttpResponse{302, ""},
         {name},
         "video: upload failed (302); kept in Unsent, tried again when the app next opens"},
        {TransportError{"", false},
         {name},
         "video: upload failed (no answer); kept in Unsent, tried again when the app next opens"},
        {TransportError{"Connection refused", false},
         {name},
         "video: upload failed (Connection refused); kept in Unsent, tried again when the app next opens"},
    };
    // Each row starts with an empty Unsent and is sent as try 4 of 4, so no retry is queued;
    // runAll then clears anything left before the next row.
    for (const Outcome& outcome : outcomes) {
        fs::remove_all(unsent);
        unsent = VideoUpload::folder("Unsent");
        http->replyFromNow("PUT", put(), outcome.answer);
        test::LogTail tail;
        upload->send(video(name), ORIGINS[0], kToken, kStartedAt, 4, 4);
        EXPECT_EQ(names(), outcome.left) << outcome.line;
        EXPECT_NE(tail.added().find(outcome.line + "\n"), std::string::npos) << tail.added();
        time->runAll();
    }
    // The last try of a video never waits for another.
    EXPECT_EQ(http->requests().size(), outcomes.size());
}

TEST_F(UploadFixture, ServerFailuresAreTriedFourTimesThreeMinutesApart)
{
    const std::string file = video(VideoUpload::unsentName(kToken, kStartedAt));
    // 503 on every try. After each request, 179999 ms brings nothing and one more millisecond
    // brings the next, so tries 2 to 4 land at 3, 6 and 9 minutes.
    http->reply("PUT", put(), 503);
    upload->send(file, ORIGINS[0], kToken, kStartedAt, 1, 4);
    for (int tries = 1; tries <= 3; ++tries) {
        EXPECT_EQ(http->requests().size(), size_t(tries));
        time->advance(std::chrono::milliseconds(179999));
        EXPECT_EQ(http->requests().size(), size_t(tries));
        time->advance(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(http->requests().size(), 4u);
    time->runAll();
    EXPECT_EQ(http->requests().size(), 4u);
    EXPECT_EQ(names(), std::vector<std::string>{VideoUpload::unsentName(kToken, kStartedAt)});
    const std::string added = log.added();
    // The log names the coming try. Try 1 failing logs try 2 of 4, try 3 failing logs try 4 of 4,
    // and try 4 failing keeps the file for the next launch.
    EXPECT_NE(added.find("video: upload failed (503); trying again in 3 min (try 2 of 4)\n"), std::string::npos);
    EXPECT_NE(added.find("video: upload failed (503); trying again in 3 min (try 4 of 4)\n"), std::string::npos);
    EXPECT_NE(added.find("video: upload failed (503); kept in Unsent, tried again when the app next opens\n"),
              std::string::npos);
}

TEST_F(UploadFixture, ARetryReadsTheKeyAgainAndAFileGoneCountsAsNoAnswer)
{
    const std::string file = video(VideoUpload::unsentName(kToken, kStartedAt));
    // The fake answers like the real client does for a file it cannot open.
    http->reply("PUT", put(), HttpResponse{500, ""});
    // The first try fails with 500, which queues a retry.
    upload->send(file, ORIGINS[0], kToken, kStartedAt, 1, 4);
    // The key changes between tries and is drained so the store holds it.
    keys->store("device-key-2");
    time->runUntilIdle();
    ASSERT_EQ(keys->current(), "device-key-2");
    fs::remove(file);
    // The retry reads the key again rather than reusing the first one. A removed file fails like a
    // transport error, which on try 2 still queues try 3.
    http->replyFromNow("PUT", put(), TransportError{"The file to send could not be read.", false});
    time->advance(VideoUpload::kRetryDelay);
    ASSERT_EQ(http->requests().size(), 2u);
    EXPECT_EQ(test::FakeHttpClient::header(http->requests()[1], "Authorization"), "Bearer device-key-2");
    EXPECT_NE(log.added().find("video: upload failed (The file to send could not be read.); trying again in 3 min "
                               "(try 3 of 4)\n"),
              std::string::npos);
}

TEST_F(UploadFixture, NoKeyOrNoKnownSiteSendsNothing)
{
    const std::string file = video(VideoUpload::unsentName(kToken, kStartedAt));
    // An origin outside ORIGINS and a token of the wrong form both send nothing. Forgetting the
    // key then makes a valid send fail the same way. All three log the same not-signed-in line,
    // counted below, and the file stays.
    upload->send(file, "https://elsewhere.example", kToken, kStartedAt, 1, 4);
    upload->send(file, ORIGINS[0], "../../etc/passwd0000", kStartedAt, 1, 4);
    keys->forget();
    time->runUntilIdle();
    upload->send(file, ORIGINS[0], kToken, kStartedAt, 1, 4);
    time->runAll();
    EXPECT_TRUE(http->requests().empty());
    EXPECT_EQ(names().size(), 1u);
    const std::string added = log.added();
    size_t lines = 0;
    // Searching resumes one past each match so each line is counted once.
    for (size_t at = 0; (at = added.find("video: not sent, this computer is not signed in; kept in Unsent\n", at)) !=
                        std::string::npos;
         ++at)
        ++lines;
    EXPECT_EQ(lines, 3u);
}

TEST_F(UploadFixture, LeftoversGoOnceEachToTheFirstOrigin)
{
    // A second token of the same form as kToken.
    const std::string other = "qrstuvwxyz234567abcd";
    video(VideoUpload::unsentName(kToken, 1));
    video(VideoUpload::unsentName(other, 2));
    // Files that do not count as leftovers: a .no-room file, a non-video, an mp4 with no token,
    // and a token one character short.
    for (const std::string& foreign :
         {kToken + "-3.no-room.mp4", std::string("notes.txt"), std::string("x.mp4"), kToken.substr(1) + "-4.mp4"})
        video(foreign);
    // 503 would normally queue retries, but leftovers get one request each, even after runAll.
    http->reply("PUT", put(ORIGINS[0], kToken), 503);
    http->reply("PUT", put(ORIGINS[0], other), 503);

    upload->sendLeftovers();
    time->runAll();

    std::vector<std::string> urls;
    for (const HttpRequest& request : http->requests()) urls.push_back(request.url);
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls, (std::vector<std::string>{put(ORIGINS[0], kToken), put(ORIGINS[0], other)}));
    // All six files remain: the two tried ones failed and the four others were never touched.
    EXPECT_EQ(names().size(), 6u);
    EXPECT_NE(log.added().find("video: 2 recording(s) left unsent; trying each once\n"), std::string::npos);
}

// At launch the secret store has not answered yet: the leftover waits for the key, not goes unsent.
TEST_F(UploadFixture, LeftoversAtLaunchWaitForTheKeyRead)
{
    video(VideoUpload::unsentName(kToken, kStartedAt));
    http->reply("PUT", put(), 201);
    auto launching = std::make_shared<DeviceKeyStore>(secrets, background);
    // This fresh key store has not read from secrets yet, so nothing is sent until the background
    // queue drains.
    VideoUpload::make({http, launching, background})->sendLeftovers();
    EXPECT_TRUE(http->requests().empty());

    // Draining completes the key read. The leftover then goes with the stored key, and the 201
    // deletes it.
    time->runUntilIdle();
    ASSERT_EQ(http->requests().size(), 1u);
    EXPECT_EQ(test::FakeHttpClient::header(http->requests()[0], "Authorization"), "Bearer device-key-1");
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(log.added().find("not signed in"), std::string::npos) << log.added();
}

TEST_F(UploadFixture, AnEmptyOrUnreadableFolderIsQuiet)
{
    // First with an empty Unsent.
    upload->sendLeftovers();
    // A folder that cannot be listed: here a file in its place, which even root cannot list.
    fs::remove_all(unsent);
    std::ofstream(unsent) << "not a folder";
    upload->sendLeftovers();
    fs::remove(unsent);
    EXPECT_TRUE(http->requests().empty());
    // Neither an empty folder nor an unlistable one writes a log line.
    EXPECT_EQ(log.added(), "");
}

TEST_F(UploadFixture, FoldersAreOwnerOnly)
{
    fs::remove_all(fs::path(unsent).parent_path());
    // After the parent is removed, folder("Recording") creates both the folder and its parent.
    const std::string recording = VideoUpload::folder("Recording");
    for (const std::string& path : {recording, fs::path(recording).parent_path().string()}) {
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        // Only the permission bits are compared: all access for the owner and none for group or
        // others.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << path;
    }
}

}  // namespace
