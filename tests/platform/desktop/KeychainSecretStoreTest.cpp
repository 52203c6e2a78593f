#include "platform/desktop/linux/KeychainSecretStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace norvex;

// Against the private bus of scripts/test.sh, where a gnome-keyring daemon serves the Secret Service.
TEST(KeychainSecretStore, RoundTripThroughTheSecretService)
{
    NORVEX_REQUIRE(requireSessionBus);
    KeychainSecretStore store("norvex-audio-test");
    const std::string name = "deviceKey-" + std::to_string(::getpid());
    ASSERT_TRUE(store.write(name, "secret-value")) << "is gnome-keyring running on the test bus?";
    EXPECT_EQ(store.read(name), "secret-value");
    EXPECT_TRUE(store.remove(name));
    EXPECT_FALSE(store.read(name));
}

TEST(KeychainSecretStore, NoSecretServiceMeansNoKeyAndFailedWrites)
{
    NORVEX_REQUIRE(requireSessionBus);
    // A bus address where nothing listens: nothing may fall back to a file. A fresh process, since
    // the secret backends keep their first bus connection for the life of the process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
            KeychainSecretStore store("norvex-audio-test");
            const bool nothingRead = !store.read("deviceKey");
            const bool writeRefused = !store.write("deviceKey", "x");
            std::exit(nothingRead && writeRefused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
