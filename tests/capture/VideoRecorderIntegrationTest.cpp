// The meeting window's video, from a real window to the bytes the fake site receives.
#include "capture/VideoRecorder.h"
#include "capture/VideoUpload.h"
#include "platform/desktop/DeviceKeyStore.h"
#include "platform/media/linux/FfmpegVideoWriter.h"
#include "platform/net/qt/QtHttpClient.h"
#include "platform/x11/linux/XcbWindowPictures.h"
#include "platform/x11/linux/XcbWindowServer.h"
#include "support/FakeSecretStore.h"
#include "support/FakeSite.h"
#include "support/LogFileText.h"
#include "support/PrivateDisplay.h"
#include "support/ScopedOrigin.h"
#include "support/TestToken.h"
#include "support/TestWindow.h"
#include "support/VideoFileFacts.h"
#include "util/SerialQueue.h"
#include "util/ThreadScheduler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace norvex;
using norvex::test::kToken;
using namespace norvex::test;
namespace fs = std::filesystem;

namespace {

// The PUT path the recorder uploads the finished video to.
const std::string kUpload = "/api/live/" + kToken + "/media/video";

// Reads the file whole in binary mode, so the comparison with the request body is byte for byte.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(VideoRecorderIntegration, TheFinishedVideoIsUploadedByteForByte)
{
    // A separate X display keeps the test window away from the user's own screen.
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    TestWindow::Options options;
    options.display = display.name();
    options.title = "Zoom Meeting";
    options.geometry = {40, 40, 900, 500};
    // The title and binary name make this window the one chosen for the Zoom call started below.
    options.binaryName = "zoom";
    TestWindow window(options);
    ASSERT_TRUE(window.ok()) << window.error();

    FakeSite site;
    ASSERT_FALSE(site.origin().empty());
    ScopedOrigin known(site.origin());
    // Kept on the site's refusal, so the file can be compared with what arrived.
    site.reply("PUT", kUpload, FakeSite::Reply::text(404, "Not found.\n"));
    auto main = std::make_shared<MainQueue>();
    auto secrets = std::make_shared<FakeSecretStore>(main);
    // The upload authorises with this device key, which the Authorization header check expects.
    secrets->seed("deviceKey", "device-key");
    auto video = std::make_shared<SerialQueue>("norvex.video");
    auto upload = VideoUpload::make({std::make_shared<QtHttpClient>(), std::make_shared<DeviceKeyStore>(secrets, main),
                                     std::make_shared<SerialQueue>("norvex.upload-retry")});
    auto recorder = VideoRecorder::make(
        site.origin(), kToken,
        {video, std::make_shared<MainQueue>(), std::make_shared<SystemClock>(),
         std::make_shared<XcbWindowServer>(display.name()), std::make_shared<XcbWindowPictures>(display.name()),
         std::make_shared<FfmpegVideoWriters>(), upload});
    std::vector<std::optional<std::string>> apps;
    // onApp reports the recorded application's name when recording starts and nullopt when it
    // ends; both ends are checked.
    recorder->onApp = [&apps](std::optional<std::string> app) { apps.push_back(std::move(app)); };
    LogTail log;

    recorder->start(CallDetector::Call{"Zoom", "us.zoom.xos"}, false);
    ASSERT_TRUE(FakeSite::waitUntil([&] { return !apps.empty(); })) << log.added();
    EXPECT_EQ(apps[0], "Zoom");
    // Twelve slide changes, 150 ms apart, give the video changing frames. A waitUntil whose
    // predicate is never true serves as a sleep.
    for (int slide = 0; slide < 12; ++slide) {
        ASSERT_TRUE(window.command("next"));
        FakeSite::waitUntil([] { return false; }, std::chrono::milliseconds(150));
    }
    recorder->finish();
    // Syncing the video queue after finish lets the queued finishing work run before the upload is
    // awaited.
    video->sync([] {});
    ASSERT_TRUE(FakeSite::waitUntil([&] { return site.requests("PUT", kUpload).size() == 1; })) << log.added();
    ASSERT_TRUE(
        FakeSite::waitUntil([&] { return log.added().find("video: upload failed (404)") != std::string::npos; }));

    // The refused upload leaves the file in the Unsent folder. Its name parses to the start time
    // that X-Media-Started-At must carry.
    const auto unsent = fs::directory_iterator(VideoUpload::folder("Unsent"));
    ASSERT_NE(unsent, fs::directory_iterator());
    const std::string file = unsent->path().string();
    const auto parsed = VideoUpload::parse(unsent->path().filename().string());
    ASSERT_TRUE(parsed) << file;
    const FakeSite::Request request = site.requests("PUT", kUpload)[0];
    EXPECT_TRUE(request.body == fileBytes(file)) << request.body.size() << " bytes arrived";
    EXPECT_EQ(request.header("Authorization"), "Bearer device-key");
    EXPECT_EQ(request.header("Content-Type"), "video/mp4");
    EXPECT_EQ(request.header("X-Media-Started-At"), std::to_string(parsed->startedAt));

    const auto facts = readVideoFile(file);
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->h264 && facts->highProfile);
    // 900 × 500 is within the 1280 limit of the size rule, so the window's own size is kept.
    EXPECT_EQ(facts->width, 900);
    EXPECT_EQ(facts->height, 500);
    EXPECT_GE(facts->frameTimesMs.size(), 5u);
    const std::string added = log.added();
    EXPECT_NE(added.find("video: recording the Zoom window, 900 × 500\n"), std::string::npos) << added;
    EXPECT_NE(added.find("video: finished the recording of the Zoom window, "), std::string::npos) << added;
    // The end of recording reaches onApp as nullopt, possibly after the log line.
    FakeSite::waitUntil([&] { return apps.size() >= 2; });
    EXPECT_EQ(apps.back(), std::nullopt);
    // The kept file is removed so a later run finds no leftover in Unsent.
    fs::remove(file);
}

}  // namespace
