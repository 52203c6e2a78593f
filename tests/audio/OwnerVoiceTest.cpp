/*
 * Tests OwnerVoice and MicSilenceGuard. OwnerVoice is fed one frame at a time with the microphone
 * level, the call level and a coupling value, and decides whether the owner is speaking.
 * MicSilenceGuard reports only changes between a silent and a sounding microphone. The tests read
 * env, speaking and totals directly after each feed().
 */
#include "audio/MicSilenceGuard.h"
#include "audio/OwnerVoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace norvex;

TEST(OwnerVoice, SelfCheckPasses)
{
    EXPECT_TRUE(OwnerVoice::selfCheck());
}

TEST(OwnerVoice, FreshSummary)
{
    EXPECT_EQ(OwnerVoice::Totals{}.summary(),
              "owner voice: 0.0 s credited in 0 turn(s) of 0.0 s; 0.0 s withheld (mic at speech level but the call "
              "as loud or louder: bleed or overlap); 0.0 s of blips under 160 ms");
    // Counts are 80 ms frames: 1000 gives 80.0 s, 125 gives 10.0 s, 13 gives 1.04 s shown as 1.0,
    // and 2 gives 0.16 s shown as 0.2.
    const OwnerVoice::Totals totals{1000, 125, 3, 13, 2};
    EXPECT_EQ(totals.summary(),
              "owner voice: 10.0 s credited in 3 turn(s) of 80.0 s; 1.0 s withheld (mic at speech level but the call "
              "as loud or louder: bleed or overlap); 0.2 s of blips under 160 ms");
}

TEST(OwnerVoice, VoicedThresholds)
{
    struct Case {
        const char* name;
        float call;  // one frame at this level sets the envelope
        float coupling;
        float mic;
        bool voiced;
    };
    // With a quiet call the mic needs 0.012. With a call it needs the call times a factor, 1.5 at
    // coupling 0.2 and 2 at 0.5, e.g. 0.1 × 2 = 0.2.
    const std::vector<Case> cases = {
        {"quiet call: exactly 0.012 is voiced", 0.0f, 0.05f, 0.012f, true},
        {"quiet call: below 0.012 is not", 0.0f, 0.05f, 0.0119f, false},
        {"loud call: speech level under the floor factor 1.5", 0.1f, 0.2f, 0.149f, false},
        {"loud call: exactly 1.5 × the call", 0.1f, 0.2f, 0.15f, true},
        {"coupling 0.5 raises the factor to 2", 0.1f, 0.5f, 0.19f, false},
        {"coupling 0.5: exactly 2 × the call", 0.1f, 0.5f, 0.2f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnerVoice voice;
        // Two equal frames: voiced frames start a turn on the second.
        voice.feed(c.mic, c.call, c.coupling);
        const auto edge = voice.feed(c.mic, c.call, c.coupling);
        EXPECT_EQ(edge.has_value(), c.voiced);
        // Both frames at speech level that lost to the call are withheld, so 2.
        EXPECT_EQ(voice.totals.withheld, !c.voiced && c.call > 0 && c.mic >= 0.012f ? 2 : 0);
    }
}

TEST(OwnerVoice, EnvelopeRemembersALoudCall)
{
    OwnerVoice voice;
    voice.feed(0.0f, 0.2f, 0.3f);
    voice.feed(0.0f, 0.0f, 0.3f);
    // A quiet frame keeps 0.7 of the envelope: 0.2 × 0.7 = 0.14, then 0.098.
    EXPECT_FLOAT_EQ(voice.env, 0.14f);
    voice.feed(0.0f, 0.0f, 0.3f);
    EXPECT_FLOAT_EQ(voice.env, 0.098f);
    voice.feed(0.0f, 0.12f, 0.3f);
    // A call above the decayed envelope replaces it.
    EXPECT_FLOAT_EQ(voice.env, 0.12f);
}

TEST(OwnerVoice, CloseWithoutATurnChangesNothing)
{
    OwnerVoice voice;
    // A single voiced frame does not start a turn, so there is nothing to close.
    voice.feed(0.05f, 0.0f, 0.3f);
    const OwnerVoice::Totals before = voice.totals;
    EXPECT_FALSE(voice.close());
    EXPECT_EQ(voice.totals, before);
}

TEST(OwnerVoice, ClearTurnKeepsTotals)
{
    OwnerVoice voice;
    for (int i = 0; i < 3; ++i) voice.feed(0.05f, 0.2f, 0.3f);
    ASSERT_FALSE(voice.speaking);
    for (int i = 0; i < 3; ++i) voice.feed(0.5f, 0.0f, 0.3f);
    ASSERT_TRUE(voice.speaking);
    const OwnerVoice::Totals before = voice.totals;
    voice.clearTurn();
    EXPECT_FALSE(voice.speaking);
    EXPECT_EQ(voice.env, 0.0f);
    EXPECT_EQ(voice.totals, before);
    EXPECT_FALSE(voice.close()) << "a cleared turn is not closed later";
}

TEST(MicSilenceGuard, SelfCheckPasses)
{
    EXPECT_TRUE(MicSilenceGuard::selfCheck());
}

TEST(MicSilenceGuard, ReportsOnlyChanges)
{
    MicSilenceGuard guard;
    EXPECT_EQ(guard.feed(0.0f, 0.0), std::optional<bool>(false)) << "a zero-length silent step counts as sound";
    EXPECT_EQ(guard.feed(0.0f, 29.9), std::nullopt);
    EXPECT_EQ(guard.feed(1e-6f, 0.08), std::nullopt) << "any sample of 1e-6 is sound and restarts the 30 s";
    EXPECT_EQ(guard.feed(0.0f, 29.9), std::nullopt);
    // 29.9 s + 0.1 s reaches 30 s of silence, reported once as true.
    EXPECT_EQ(guard.feed(0.0f, 0.1), std::optional<bool>(true));
    EXPECT_EQ(guard.feed(0.0f, 100.0), std::nullopt);
    EXPECT_EQ(guard.feed(0.5f, 0.08), std::optional<bool>(false));
}
