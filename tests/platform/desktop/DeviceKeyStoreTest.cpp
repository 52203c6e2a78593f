/*
 * Tests DeviceKeyStore over a fake secret store whose work runs on a manual scheduler, so no
 * answer arrives until virtual time runs. The key is read once at construction, and later reads
 * answer from memory. Reads wait for a store or forget under way, a failed read is tried again,
 * and callbacks may call back into the store. The fixture's helpers run time until idle and return
 * what the callback received.
 */
#include "platform/desktop/DeviceKeyStore.h"
#include "support/FakeSecretStore.h"
#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace norvex;

namespace {

struct Fixture {
    std::shared_ptr<test::VirtualTime> time = std::make_shared<test::VirtualTime>();
    std::shared_ptr<test::ManualScheduler> main = std::make_shared<test::ManualScheduler>(time, "main");
    // The secret store answers on main, so its results appear only when time runs.
    std::shared_ptr<test::FakeSecretStore> secrets = std::make_shared<test::FakeSecretStore>(main);

    // What read() answers, once time has run.
    std::optional<std::string> readNow(DeviceKeyStore& keys)
    {
        // The outer optional tells no answer at all from an answer without a key.
        std::optional<std::optional<std::string>> answer;
        keys.read([&](std::optional<std::string> key) { answer = key; });
        time->runUntilIdle();
        EXPECT_TRUE(answer) << "read() never answered";
        // When no answer came, this reads as no key after the failed expectation above.
        return answer.value_or(std::nullopt);
    }
    bool outcome(const std::function<void(DeviceKeyStore::Done)>& change)
    {
        std::optional<bool> kept;
        change([&](bool ok) { kept = ok; });
        time->runUntilIdle();
        EXPECT_TRUE(kept) << "no outcome";
        return kept.value_or(false);
    }
};

}  // namespace

TEST(DeviceKeyStore, GeneratesUrlSafeKeysOf43Characters)
{
    const std::string first = DeviceKeyStore::generate();
    // Only URL-safe characters, exactly 43 of them, and two calls give different keys.
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{43}$").match(QString::fromStdString(first)).hasMatch()) << first;
    EXPECT_NE(first, DeviceKeyStore::generate());
}

TEST(DeviceKeyStore, ReadsTheStoreOnceAtStartThenAnswersFromMemory)
{
    Fixture f;
    // Written before the DeviceKeyStore exists, so its first read finds the key.
    f.secrets->write("deviceKey", "abc", [](bool) {});
    DeviceKeyStore keys(f.secrets, f.main);
    // current() stays empty until the store's answer has run.
    EXPECT_FALSE(keys.current()) << "known before the store answered";
    std::optional<std::string> answer;
    keys.read([&](std::optional<std::string> key) { answer = key; });
    EXPECT_FALSE(answer) << "answered before the store did";
    f.time->runUntilIdle();
    EXPECT_EQ(answer, "abc");
    EXPECT_EQ(keys.current(), "abc");

    // Known: answered at once, on the caller's thread, with no further read.
    bool atOnce = false;
    keys.read([&](std::optional<std::string> key) { atOnce = key == "abc"; });
    EXPECT_TRUE(atOnce);
    // One store read in all: the second read came from memory.
    EXPECT_EQ(f.secrets->reads.load(), 1);
}

TEST(DeviceKeyStore, ReadsWaitForAChangeUnderWayAndSeeItsOutcome)
{
    Fixture f;
    DeviceKeyStore keys(f.secrets, f.main);
    // Asked while the first read and a write are under way: the new key.
    keys.store("new");
    // store, with no callback, and read both start while the start-up read is pending; the read
    // still answers with the stored key.
    EXPECT_EQ(f.readNow(keys), "new");
    EXPECT_TRUE(f.outcome([&](auto done) { keys.forget(done); }));
    EXPECT_EQ(f.readNow(keys), std::nullopt);

    // A change the store refuses leaves the key as it was.
    EXPECT_TRUE(f.outcome([&](auto done) { keys.store("kept", done); }));
    // The fake now refuses. Both the store and the forget fail, and the key stays "kept" in
    // memory.
    f.secrets->available = false;
    EXPECT_FALSE(f.outcome([&](auto done) { keys.store("lost", done); }));
    EXPECT_FALSE(f.outcome([&](auto done) { keys.forget(done); }));
    EXPECT_EQ(f.readNow(keys), "kept");
    EXPECT_EQ(keys.current(), "kept");
}

TEST(DeviceKeyStore, AFailedReadIsTriedAgainByTheNextRead)
{
    Fixture f;
    f.secrets->write("deviceKey", "abc", [](bool) {});
    f.secrets->available = false;  // a keyring still locked at login
    DeviceKeyStore keys(f.secrets, f.main);
    // A failed read leaves the key unknown instead of fixing it as absent.
    EXPECT_EQ(f.readNow(keys), std::nullopt);
    EXPECT_FALSE(keys.current());
    f.secrets->available = true;
    EXPECT_EQ(f.readNow(keys), "abc");
    // The second read went back to the store, hence two reads.
    EXPECT_EQ(f.secrets->reads.load(), 2);
}

TEST(DeviceKeyStore, CallbacksMayCallBackIn)
{
    Fixture f;
    auto keys = std::make_shared<DeviceKeyStore>(f.secrets, f.main);
    std::vector<std::string> seen;
    keys->read([&](std::optional<std::string> first) {
        // The first read finds an empty store; the nested read, made before the store call, also
        // answers "none".
        seen.push_back(first.value_or("none"));
        keys->read([&](std::optional<std::string> again) { seen.push_back(again.value_or("none")); });
        keys->store("k", [&](bool) {
            // Asked after store's callback, this read sees "k", so calls are answered in the order
            // they were made.
            keys->read([&](std::optional<std::string> after) { seen.push_back(after.value_or("none")); });
        });
    });
    f.time->runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"none", "none", "k"}));

    // Released while the store works: its answer finds nothing to call.
    bool called = false;
    keys->store("later", [&](bool) { called = true; });
    // The test's pointer is released before the pending store's answer runs.
    keys.reset();
    f.time->runUntilIdle();
    EXPECT_FALSE(called);
}
