#include "platform/desktop/DeviceKeyStore.h"
#include "support/FakeSecretStore.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace norvex;

TEST(DeviceKeyStore, GeneratesUrlSafeKeysOf43Characters)
{
    const std::string first = DeviceKeyStore::generate();
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{43}$").match(QString::fromStdString(first)).hasMatch()) << first;
    EXPECT_NE(first, DeviceKeyStore::generate());
}

TEST(DeviceKeyStore, StoresForgetsAndReadsTheStoreOnce)
{
    auto secrets = std::make_shared<test::FakeSecretStore>();
    DeviceKeyStore keys(secrets);
    EXPECT_FALSE(keys.current());
    EXPECT_TRUE(keys.store("abc"));
    EXPECT_EQ(keys.current(), "abc");
    EXPECT_EQ(DeviceKeyStore(secrets).current(), "abc");
    EXPECT_TRUE(keys.forget());
    EXPECT_FALSE(keys.current());
    EXPECT_EQ(secrets->reads.load(), 2);
}

TEST(DeviceKeyStore, UnavailableStoreGivesNoKeyAndReportsWrites)
{
    auto secrets = std::make_shared<test::FakeSecretStore>();
    secrets->available = false;
    DeviceKeyStore keys(secrets);
    EXPECT_FALSE(keys.current());
    EXPECT_FALSE(keys.store("abc"));
    EXPECT_FALSE(keys.current());
}
