#include "platform/desktop/DeviceKeyStore.h"
#include "platform/desktop/linux/KeychainSecretStore.h"
#include "support/TestEnvironment.h"
#include "util/ThreadScheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <optional>

using namespace norvex;

namespace {

// Runs the main thread's event loop until `value` is set (the test, not the store, waits here).
template <typename T>
T await(std::optional<T>& value)
{
    QTimer tick;
    tick.start(5);
    for (int rounds = 0; !value && rounds < 60000 / 5; ++rounds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(value) << "no answer from the secret store";
    return value.value_or(T{});
}

}  // namespace

// Against the private bus of scripts/test.sh, where a gnome-keyring daemon serves the Secret Service.
TEST(KeychainSecretStore, RoundTripThroughTheSecretService)
{
    NORVEX_REQUIRE(requireSessionBus);
    KeychainSecretStore store("norvex-audio-test");
    const std::string name = "deviceKey-" + std::to_string(::getpid());
    using Status = SecretStore::Read::Status;
    const auto read = [&] {
        std::optional<SecretStore::Read> result;
        store.read(name, [&](SecretStore::Read r) { result = r; });
        EXPECT_FALSE(result) << "answered inside the call";
        return await(result);
    };

    std::optional<bool> written;
    store.write(name, "secret-value", [&](bool ok) { written = ok; });
    ASSERT_TRUE(await(written)) << "is gnome-keyring running on the test bus?";
    const SecretStore::Read found = read();
    EXPECT_EQ(found.status, Status::found);
    EXPECT_EQ(found.secret, "secret-value");
    std::optional<bool> removed;
    store.remove(name, [&](bool ok) { removed = ok; });
    EXPECT_TRUE(await(removed));
    EXPECT_EQ(read().status, Status::missing);
}

// The key store over the real one: a request's read is answered from the main loop, which keeps
// running other work meanwhile.
TEST(KeychainSecretStore, DeviceKeysFlowThroughTheMainLoop)
{
    NORVEX_REQUIRE(requireSessionBus);
    auto main = std::make_shared<MainQueue>();
    DeviceKeyStore keys(std::make_shared<KeychainSecretStore>("norvex-audio-test-" + std::to_string(::getpid())), main);
    std::optional<bool> stored;
    keys.store("device-key", [&](bool ok) { stored = ok; });
    std::optional<std::optional<std::string>> key;
    bool otherWorkRan = false;
    main->post([&] { otherWorkRan = true; });
    keys.read([&](std::optional<std::string> answer) { key = answer; });
    ASSERT_TRUE(await(stored));
    EXPECT_EQ(await(key), "device-key");
    EXPECT_TRUE(otherWorkRan);
    std::optional<bool> forgotten;
    keys.forget([&](bool ok) { forgotten = ok; });
    EXPECT_TRUE(await(forgotten));
}

TEST(KeychainSecretStore, NoSecretServiceMeansFailedReadsAndWrites)
{
    NORVEX_REQUIRE(requireSessionBus);
    // A bus address where nothing listens: nothing may fall back to a file. A fresh process, since
    // the secret backends keep their first bus connection for the life of the process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
            KeychainSecretStore store("norvex-audio-test");
            std::optional<SecretStore::Read> read;
            store.read("deviceKey", [&](SecretStore::Read r) { read = r; });
            std::optional<bool> written;
            store.write("deviceKey", "x", [&](bool ok) { written = ok; });
            const bool readFailed = await(read).status == SecretStore::Read::Status::failed;
            const bool writeRefused = !await(written);
            std::exit(readFailed && writeRefused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
