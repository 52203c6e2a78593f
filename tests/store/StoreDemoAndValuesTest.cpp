/*
 * Checks the store's offline demo data and two small value types. The demo test builds the
 * expected model by feeding the sample stream through the SSE parser into a fresh SessionModel. It
 * then compares each published part with the store's, counts change signals and makes sure nothing
 * is sent. The other tests check the built-in agent page data, the footer line of each microphone
 * state, and that each preference switch maps to exactly one Prefs field.
 */
#include "StoreFixture.h"
#include "site/SSEParser.h"

#include <gtest/gtest.h>

using namespace norvex;
using test::SignalCounts;
using test::StoreFixture;

TEST(SessionStoreDemo, TheSampleStreamIsPublishedInOneRefresh)
{
    StoreFixture f;
    auto store = f.make(f.session());
    SignalCounts signals(*store);
    store->loadDemo();
    EXPECT_TRUE(store->demo());

    SessionModel sample;
    SSEParser parser;
    // The expected model is built from the same sample stream, parsed the same way, so any
    // difference lies in how the store publishes it.
    for (const auto& event : parser.feed(SessionModel::sampleStream())) sample.apply(event.event, event.data);
    EXPECT_EQ(store->turns(), sample.turns());
    EXPECT_EQ(store->cards(), sample.cards());
    EXPECT_EQ(store->summary(), sample.summary());
    EXPECT_EQ(store->displays(), sample.displays());
    EXPECT_EQ(store->busy(), sample.busy());
    EXPECT_EQ(store->finished(), sample.finished);
    EXPECT_FALSE(store->turns().empty());
    // At most one signal per list means the whole stream is published in one refresh, not event by
    // event.
    EXPECT_LE(signals["turns"], 1);
    EXPECT_LE(signals["cards"], 1);
    EXPECT_EQ(signals["assistant"], 0) << "its assistant events are the model's business here";
    EXPECT_FALSE(store->tavikSpeaking());
    EXPECT_EQ(store->tavikMode(), std::nullopt);
    // Five seconds lets any timer the demo might start fire, and still nothing reaches the
    // network.
    f.time->advance(Millis(5000));
    EXPECT_TRUE(f.sent().empty());
}

TEST(SessionStoreDemo, TheAgentPageDataComesFromBuiltInDocuments)
{
    StoreFixture f;
    auto store = f.make(f.session());
    store->loadDemoSetup();
    ASSERT_TRUE(store->setup());
    const SetupInfo& setup = *store->setup();
    EXPECT_EQ(setup.starters.size(), 2u);
    EXPECT_EQ(setup.starters.at(1).name, "Numbers check");
    EXPECT_TRUE(setup.starters.at(1).web);
    EXPECT_EQ(setup.library.size(), 1u);
    EXPECT_EQ(setup.library.at(0).pace, "often");
    EXPECT_EQ(setup.perSession, 3);
    EXPECT_EQ(setup.nameMax, 40);
    EXPECT_EQ(setup.instructionsMax, 1500);
    ASSERT_EQ(setup.models.size(), 1u);
    EXPECT_EQ(setup.models.at(0).provider, "Claude");
    EXPECT_EQ(setup.models.at(0).models.size(), 2u);
    EXPECT_EQ(store->sessionAgents(), (std::vector<SessionAgent>{{"s1", "Skeptic"}}));
    EXPECT_TRUE(store->agentsKnown());
    ASSERT_EQ(store->connectedTools().size(), 2u);
    EXPECT_EQ(store->connectedTools().at(0).tools.size() + store->connectedTools().at(1).tools.size(), 3u);
    // The setup data is built in, so loading it sends no request.
    EXPECT_TRUE(f.sent().empty());
}

TEST(MicState, FooterLine)
{
    const std::pair<MicState, std::optional<std::string>> cases[] = {
        {MicState::off(), std::nullopt},
        {MicState::working(), "Microphone: working"},
        {MicState::retrying(), "Microphone: silent \u2014 trying again"},
        {MicState::silent({}, true), "Microphone: silent"},
        {MicState::silent({"Zoom", "Firefox"}, false), "Microphone: silent \u00b7 also in use by Zoom, Firefox"},
        {MicState::waiting(), "Microphone: waiting for an audio device\u2026"},
    };
    for (const auto& [state, line] : cases) EXPECT_EQ(state.line(), line) << line.value_or("none");
    // Silent states that differ only in the flag are unequal, while an off state built with other
    // fields set equals off(), so comparing two off states ignores those fields.
    EXPECT_NE(MicState::silent({}, true), MicState::silent({}, false));
    EXPECT_EQ(MicState::off(), (MicState{MicState::Kind::off, {"ignored"}, true}));
}

TEST(Prefs, EachSwitchNamesItsField)
{
    // Each Pref is paired with a pointer to the Prefs field it should drive.
    const std::pair<Pref, bool Prefs::*> switches[] = {
        {Pref::login, &Prefs::login},           {Pref::autoRecord, &Prefs::autoRecord},
        {Pref::showWindow, &Prefs::showWindow}, {Pref::keyScreens, &Prefs::keyScreens},
        {Pref::keepAudio, &Prefs::keepAudio},   {Pref::keepVideo, &Prefs::keepVideo},
    };
    for (const auto& [pref, field] : switches) {
        Prefs prefs;
        const bool before = prefs.*field;
        prefs.set(pref, !before);
        EXPECT_EQ(prefs.*field, !before);
        EXPECT_EQ(prefs.get(pref), !before);
        Prefs untouched;
        // untouched flips the field directly, so equality with prefs shows that set changed that
        // field and no other.
        untouched.*field = !before;
        EXPECT_EQ(prefs, untouched) << "no other field moved";
    }
}
