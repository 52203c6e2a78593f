/*
 * Tests the pure look functions that turn tile, voice-agent and voice-session state into plain
 * view descriptions, without building any widgets. Each test drives a real model through
 * SiteFixture or VoiceFixture. Replies are scripted with replyFromNow, or held with holdReplies
 * and released one at a time with answer, and settle lets the model process them before the look
 * is compared. Expected looks are written as positional aggregates, so the field order of
 * TileRowLook, VoiceAgentLook, VoiceRowLook and SameCallBannerLook matters to every expectation
 * here.
 */
#include "assistant/TileSession.h"
#include "assistant/VoiceAgentModel.h"
#include "assistant/VoiceFixture.h"
#include "assistant/VoiceSession.h"
#include "views/assistant/TileRowLook.h"
#include "views/assistant/VoiceAgentLook.h"
#include "views/assistant/VoiceLook.h"

#include <gtest/gtest.h>

using namespace norvex;

TEST(TileRowLook, StatusLineAndForms)
{
    // An empty kind wins over any title or author and gives "Nothing shown". An empty title falls
    // back to the kind, and an empty author drops the ", by" part.
    EXPECT_EQ(tileStatusLine("", "Title", "Ann"), "Nothing shown");
    EXPECT_EQ(tileStatusLine("image", "", "Ann"), "image, by Ann");
    EXPECT_EQ(tileStatusLine("image", "Roadmap", ""), "Roadmap");
    EXPECT_EQ(tileStatusLine("card", "Roadmap", "Bo"), "Roadmap, by Bo");

    // Each line is trimmed of spaces and tabs and blank lines are dropped, but inner runs of
    // spaces stay, so "two  words" keeps both spaces. A card is showable only if something
    // survives trimming.
    EXPECT_EQ(cardLines(" one \n\n\t \ntwo  words\t\n"), (std::vector<std::string>{"one", "two  words"}));
    EXPECT_TRUE(cardLines(" \n\t\n").empty());
    EXPECT_FALSE(canShowCard(" \t "));
    EXPECT_TRUE(canShowCard(" a "));

    // The scheme check ignores case but not leading whitespace, and plain http is refused.
    EXPECT_TRUE(canShowVideo("HTTPS://v.example/a.mp4"));
    EXPECT_FALSE(canShowVideo(" https://v.example/a.mp4"));
    EXPECT_FALSE(canShowVideo("http://v.example/a.mp4"));
    // Both requests are small JSON objects tagged by "kind", carrying the flag or the preset id as
    // given.
    EXPECT_EQ(presentRequest(true), (Json::Value{{"kind", "present"}, {"on", true}}));
    EXPECT_EQ(presetRequest("7"), (Json::Value{{"kind", "preset"}, {"id", "7"}}));
}

TEST(TileRowLook, FollowsTheTile)
{
    test::SiteFixture f;
    auto clipboard = std::make_shared<test::FakeClipboard>();
    TileSession tile(f.main, clipboard, std::make_shared<test::FakeImageFileChooser>());
    // Before start, the status reads "Nothing shown" and the error text is empty.
    EXPECT_EQ(tileRowLook(tile), (TileRowLook{"Nothing shown", false, true, false, false, false, ""}));

    // Both replies are scripted before start so the requests it makes find them. presenting true
    // and one still change the last three flags.
    f.http->replyFromNow("GET", f.live("/show"),
                         HttpResponse{200, R"({"can":true,"presenting":true,"showing":{"kind":"image","by":"Ann"}})"});
    f.http->replyFromNow("GET", f.site("/api/me/stills"), HttpResponse{200, R"([{"id":"1","name":"A"}])"});
    tile.start(f.provider());
    f.settle();
    EXPECT_EQ(tileRowLook(tile), (TileRowLook{"image, by Ann", false, true, true, true, true, ""}));

    f.http->holdReplies(true);
    tile.show(clearRequest());
    // While the clear request is held, the second flag turns true and the third false, but the
    // status still shows the old content.
    EXPECT_EQ(tileRowLook(tile), (TileRowLook{"image, by Ann", true, false, true, true, true, ""}));
    // The 500 body "No." becomes the error text. The next held reply, with an empty showing
    // object, brings back "Nothing shown" while the error stays.
    f.http->answer(HttpResponse{500, "No."});
    f.settle();
    f.http->answer(HttpResponse{200, R"({"can":true,"showing":{}})"});
    f.settle();
    EXPECT_EQ(tileRowLook(tile), (TileRowLook{"Nothing shown", false, true, true, false, false, "No."}));
}

TEST(VoiceAgentLook, EachPhaseShowsItsControls)
{
    using Status = VoiceAgentLook::Status;
    test::SiteFixture f;
    f.storeKey("k");
    auto defaults = std::make_shared<test::FakeDefaults>();
    VoiceAgentModel model(f.connection, f.main, std::make_shared<test::FakeClipboard>(), defaults);

    // Form without agents: no picker, "Send" off.
    EXPECT_EQ(voiceAgentLook(model), (VoiceAgentLook{true, false, true, false, Status::none, "", false, false, ""}));
    // One agent in the reply makes the picker appear and turns Send on once open has settled.
    f.http->replyFromNow("GET", f.site("/api/me/voice-agents"),
                         HttpResponse{200, R"({"enabled":true,"agents":[{"id":"a","name":"Ava"}]})"});
    model.open();
    f.settle();
    EXPECT_EQ(voiceAgentLook(model), (VoiceAgentLook{true, true, true, true, Status::none, "", false, false, ""}));

    // Sending with no link fails at once with the failure status and the link message.
    model.send(true);  // no link yet
    EXPECT_EQ(voiceAgentLook(model), (VoiceAgentLook{true, true, true, true, Status::failed,
                                                     "Paste a Google Meet, Zoom or Teams link.", false, false, ""}));

    f.http->holdReplies(true);
    model.setLink("https://zoom.us/j/1");
    model.send(true);
    EXPECT_EQ(voiceAgentLook(model),
              (VoiceAgentLook{false, true, false, true, Status::progress, "Sending…", false, false, ""}));
    // The reply carrying an id leaves the text at "Sending…". Only after the fake clock moves 3000
    // ms and a "sent" status arrives does it change.
    f.http->answer(HttpResponse{200, R"({"id":"d"})"});
    f.settle();
    EXPECT_EQ(voiceAgentLook(model).statusText, "Sending…");
    f.time->advance(Millis(3000));
    f.http->answer(HttpResponse{200, R"({"status":"sent"})"});
    f.settle();
    EXPECT_EQ(voiceAgentLook(model), (VoiceAgentLook{false, true, false, true, Status::progress,
                                                     "On its way to the call…", false, false, ""}));
    f.time->advance(Millis(3000));
    // A joined status switches to the joined status. The following voice reply with an active
    // agent fills the last field with the agent line.
    f.http->answer(HttpResponse{200, R"({"status":"joined","token":"t","url":"https://x.example/r/t"})"});
    f.settle();
    EXPECT_EQ(voiceAgentLook(model), (VoiceAgentLook{false, true, false, true, Status::joined, "", true, false, ""}));
    f.http->answer(HttpResponse{200, R"({"active":true,"agent":{"name":"Ava"}})"});
    f.settle();
    EXPECT_EQ(voiceAgentLook(model),
              (VoiceAgentLook{false, true, false, true, Status::joined, "", true, true, "Voice agent: Ava \u2014"}));
}

TEST(VoiceLook, RowContentFollowsPlayAndActiveAgent)
{
    using Content = VoiceRowLook::Content;
    const std::string hintSpeakers = "Only you can hear the agent. Install norvex Microphone so the call hears it too.";
    const std::string hintPhones = "Use headphones: on speakers your mic may hear the agent.";
    // Each case pairs a voice-state reply with the microphone flag. canPlay false gives update
    // content and active gives active content; otherwise pick is shown. The hint appears only when
    // active, and its wording depends on the microphone.
    const struct {
        std::string reply;
        bool mic;
        VoiceRowLook look;
    } cases[] = {
        {R"({"canPlay":false})", false, {false, Content::update, false, true, false, "", ""}},
        {R"({"canPlay":false,"active":true})", false, {true, Content::update, false, true, false, hintSpeakers, ""}},
        {R"({"active":true,"speaking":true})", true, {true, Content::active, true, true, false, hintPhones, ""}},
        {R"({"active":true})", false, {true, Content::active, false, true, false, hintSpeakers, ""}},
        {"{}", false, {false, Content::pick, false, true, false, "", ""}},
    };
    for (const auto& c : cases) {
        test::VoiceFixture f;
        f.micInstalled = c.mic;
        f.state(c.reply);
        EXPECT_EQ(voiceRowLook(f.voice), c.look) << c.reply;
    }

    // Add needs a chosen agent and no request under way.
    test::VoiceFixture f;
    f.offerAgents(R"({"enabled":true,"agents":[{"id":"a","name":"Ava"}]})");
    f.state("{}");
    EXPECT_TRUE(voiceRowLook(f.voice).addEnabled);
    f.http->holdReplies(true);
    // While the POST is held, both add and remove turn off.
    f.voice.act("POST", Json::Value{{"agentId", "a"}});
    EXPECT_FALSE(voiceRowLook(f.voice).addEnabled);
    EXPECT_FALSE(voiceRowLook(f.voice).removeEnabled);
}

TEST(VoiceLook, BannerShowsWhileTheBotIsInTheCall)
{
    const std::string tavikTitle = "Tavik is in this call through the meeting bot. This computer is also recording.";
    const std::string botTitle = "Your meeting bot is in this call. This computer is also recording.";
    // A banner look is produced for removableBot true or for sameCallAsBot as an object.
    // sameCallAsBot as plain true with removableBot false gives the default, empty look. The title
    // names Tavik only when sameCallAsBot is an object.
    const struct {
        std::string reply;
        SameCallBannerLook look;
    } cases[] = {
        {"{}", {}},
        {R"({"sameCallAsBot":true,"removableBot":false})", {}},
        {R"({"removableBot":true})", {true, botTitle, false, true, "Remove Tavik from the call", true, ""}},
        {R"({"sameCallAsBot":{}})", {true, tavikTitle, true, false, "Remove Tavik from the call", true, ""}},
        {R"({"sameCallAsBot":{"id":1},"removableBot":true})",
         {true, tavikTitle, true, true, "Remove Tavik from the call", true, ""}},
    };
    for (const auto& c : cases) {
        test::VoiceFixture f;
        f.state(c.reply);
        EXPECT_EQ(sameCallBannerLook(f.voice), c.look) << c.reply;
    }

    test::VoiceFixture f;
    f.state(R"({"removableBot":true})");
    f.http->holdReplies(true);
    // With removeBot's request held, the leave control reads "Leaving…" and is disabled.
    f.voice.removeBot();
    const auto leaving = sameCallBannerLook(f.voice);
    EXPECT_EQ(leaving.leaveText, "Leaving…");
    EXPECT_FALSE(leaving.leaveEnabled);
}
