// A launch of the recorder as the program wires it, with the device key in the Secret Service of the
// test's private bus and the fake TLS site: what an earlier run left unsent goes out.
#include "app/linux/LinuxApp.h"
#include "capture/VideoUpload.h"
#include "platform/desktop/linux/KeychainSecretStore.h"
#include "support/FakeAppSeams.h"
#include "support/FakeDefaults.h"
#include "support/FakeLoginItem.h"
#include "support/FakeSite.h"
#include "support/FakeTerminationNotice.h"
#include "support/ScopedOrigin.h"
#include "support/TestEnvironment.h"
#include "support/TestToken.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

using namespace norvex;
using namespace norvex::test;

namespace {

const std::string kStoredKey = "leftover-device-key-0123456789abcdefghijklm";

// Waits for the Secret Service's answer to a write or a removal.
bool answered(const std::function<void(std::function<void(bool)>)>& change)
{
    std::optional<bool> outcome;
    change([&](bool ok) { outcome = ok; });
    return runEventsUntil([&] { return outcome.has_value(); }) && *outcome;
}

// The Secret Service is slower to answer than the launch is to finish: the upload waits for the key.
TEST(AppLaunch, AVideoLeftUnsentGoesToTheSiteWithTheStoredKey)
{
    NORVEX_REQUIRE(requirePulseAudio);
    NORVEX_REQUIRE(requireSessionBus);
    FakeSite site;
    ASSERT_FALSE(site.origin().empty());
    SiteAsOrigins origins{site.origin()};
    const std::string service = "norvex-audio-leftover-test-" + std::to_string(::getpid());
    KeychainSecretStore keyring(service);
    ASSERT_TRUE(answered([&](auto done) { keyring.write("deviceKey", kStoredKey, done); }));

    const std::string video = "left over from the last run";
    const std::string file = VideoUpload::folder("Unsent") + "/" + VideoUpload::unsentName(kToken, 1760000000123);
    std::ofstream(file) << video;
    const std::string target = "/api/live/" + kToken + "/media/video";
    site.reply("PUT", target, FakeSite::Reply::json("{}", 201));

    LinuxAppSeams seams;
    seams.app.desktop = std::make_shared<FakeAppDesktop>(std::make_shared<SeamLog>());
    seams.app.endProcess = [] {};
    seams.defaults = std::make_shared<FakeDefaults>();
    seams.secrets = std::make_shared<KeychainSecretStore>(service);
    seams.loginItem = std::make_shared<FakeLoginItem>();
    seams.termination = std::make_shared<FakeTerminationNotice>();
    LinuxApp recorder(std::move(seams));
    recorder.app().launch(true);

    EXPECT_TRUE(FakeSite::waitUntil([&] { return !std::filesystem::exists(file); })) << "sent and deleted";
    const auto puts = site.requests("PUT", target);
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].header("Authorization"), "Bearer " + kStoredKey);
    EXPECT_EQ(puts[0].header("X-Media-Started-At"), "1760000000123");
    EXPECT_EQ(puts[0].body, video);
    EXPECT_TRUE(answered([&](auto done) { keyring.remove("deviceKey", done); }));
}

}  // namespace
