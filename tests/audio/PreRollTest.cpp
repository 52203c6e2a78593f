#include "audio/PreRoll.h"

#include <gtest/gtest.h>

using namespace norvex;
using namespace std::chrono_literals;

namespace {

const PreRoll::WallTime kBase{std::chrono::seconds(1'000'000)};

Bytes filled(size_t byteCount, int value)
{
    return Bytes(byteCount, static_cast<std::uint8_t>(value));
}

}  // namespace

TEST(PreRoll, CapDropsTheOldestBatchesOnly)
{
    PreRoll store;
    for (int i = 0; i < 5; ++i) store.append(filled(48000, i), kBase + std::chrono::seconds(i), 3);
    ASSERT_EQ(store.batches.size(), 3u);
    EXPECT_EQ(store.bytes, 144000);
    EXPECT_EQ(store.dropped, 96000);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store.batches[i].data.front(), i + 2);
        EXPECT_EQ(store.batches[i].start, kBase + std::chrono::seconds(i + 2));
    }
    while (store.pop(0)) {
    }
    EXPECT_EQ(store.bytes, 0);
    EXPECT_EQ(store.dropped, 96000) << "taking batches out is not dropping them";
}

TEST(PreRoll, NeverEmptiedByItsOwnCap)
{
    PreRoll store;
    store.append(filled(240000, 9), kBase, 3);
    EXPECT_EQ(store.batches.size(), 1u);
    for (int i = 0; i < 400; ++i) store.append(filled(48000, 1), kBase + std::chrono::seconds(i), 300);
    EXPECT_EQ(store.bytes, 14'400'000);
    EXPECT_EQ(store.batches.front().data.front(), 1) << "the large batch went first, as the oldest";
}

TEST(PreRoll, PopJoinsUpToTheLimitAndNeverSplits)
{
    PreRoll store;
    for (int i = 0; i < 25; ++i) store.append(filled(1920, i), kBase + i * 40ms, 300);
    const auto joined = store.pop(48000);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->data.size(), 48000u);
    EXPECT_EQ(joined->data.front(), 0);
    EXPECT_EQ(joined->data.back(), 24);
    EXPECT_EQ(joined->start, kBase);
    EXPECT_FALSE(store.pop(48000));
    EXPECT_EQ(store.bytes, 0);

    for (int i = 0; i < 13; ++i) store.append(filled(3840, i), kBase, 300);
    EXPECT_EQ(store.pop(48000)->data.size(), 46080u) << "twelve frames fit, a thirteenth would not";

    store = PreRoll{};
    store.append(filled(60000, 1), kBase, 300);
    store.append(filled(100, 2), kBase, 300);
    EXPECT_EQ(store.pop(48000)->data.size(), 60000u) << "an oversized batch leaves alone and whole";
    EXPECT_EQ(store.bytes, 100);
}

TEST(PreRoll, RestorePutsABatchBackInFront)
{
    PreRoll store;
    store.append(filled(10, 1), kBase, 300);
    store.append(filled(10, 2), kBase + 1s, 300);
    auto first = store.pop(10);
    ASSERT_TRUE(first);
    store.restore(std::move(*first));
    EXPECT_EQ(store.bytes, 20);
    EXPECT_EQ(store.batches.front().data.front(), 1);
    EXPECT_EQ(store.batches.front().start, kBase);
}
