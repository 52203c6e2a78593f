/*
 * Tests ChatEntry::thread parsing, TavikChatModel's load and send, and TavikChatPoll's 15-second
 * polling against the fake site in virtual time. ChatFixture adds a chat model bound to the
 * fixture's session provider and main scheduler. Replies are either queued per URL with
 * replyFromNow, or held with holdReplies and released with answer. settle runs the main thread
 * until it is idle, so callbacks land before the expectations.
 */
#include "SiteFixture.h"
#include "assistant/TavikChatModel.h"
#include "assistant/TavikChatPoll.h"

#include <gtest/gtest.h>

using namespace norvex;

namespace {

struct ChatFixture : test::SiteFixture {
    // Base-class members are built first, so provider() and main are ready when this member is
    // built.
    TavikChatModel chat{provider(), main};
    std::string chatUrl() const { return site(std::string("/api/runs/") + kToken + "/chat"); }
};

}  // namespace

TEST(ChatEntry, ReadsTheThreadTolerantly)
{
    // An item without text is dropped but still uses up an index, so ids run 0, 2, 3. Non-string
    // scalars become strings, a numeric start is truncated (1500.7 gives 1500) and a string start
    // gives 0. Links with an empty url are dropped, and non-array sources or links are ignored.
    const auto thread =
        ChatEntry::thread(R"({"items":[{"role":"user","text":"Hi","via":"call","speaker":"Ann"},{"role":"assistant"},)"
                          R"({"role":"assistant","text":"Caf)"
                          "\xff"
                          R"(","sources":[{"speaker":"Bo","text":"q"},{"start":"5"},{"start":1500.7}],)"
                          R"("links":[{"title":"","url":"https://x.example"},{"title":"none","url":""},{"url":12}]},)"
                          R"({"role":5,"text":true,"sources":"no","links":[1]}]})");
    ASSERT_TRUE(thread);
    ASSERT_EQ(thread->size(), 3u);
    EXPECT_EQ((*thread)[0], (ChatEntry{0, "user", "Hi", "call", "Ann", {}, {}}));
    EXPECT_EQ((*thread)[1].id, 2);
    // The invalid 0xFF byte comes back replaced, as the expected bytes show.
    EXPECT_EQ((*thread)[1].text, "Caf\xEF\xBF\xBD");
    EXPECT_EQ((*thread)[1].sources, (std::vector<ChatEntry::Source>{{0, "Bo", "q"}, {0, "", ""}, {1500, "", ""}}));
    EXPECT_EQ((*thread)[1].links, (std::vector<ChatEntry::Link>{{"", "https://x.example"}, {"", "12"}}));
    EXPECT_EQ((*thread)[2], (ChatEntry{3, "5", "1", "", "", {}, {}}));

    // One non-object item empties the whole thread, and a missing "items" also gives an empty
    // thread. A top-level array or text that is not JSON gives no value at all.
    EXPECT_EQ(ChatEntry::thread(R"({"items":[{"role":"user","text":"a"},"b"]})"), std::vector<ChatEntry>{});
    EXPECT_EQ(ChatEntry::thread(R"({"other":1})"), std::vector<ChatEntry>{});
    EXPECT_FALSE(ChatEntry::thread(R"([{"role":"user","text":"a"}])"));
    EXPECT_FALSE(ChatEntry::thread("nope"));
}

TEST(TavikChatModel, LoadTakesTheThreadAndKeepsItOnFailure)
{
    ChatFixture f;
    f.http->replyFromNow("GET", f.chatUrl(), HttpResponse{200, R"({"items":[{"role":"user","text":"Hi"}]})"});
    f.chat.load();
    f.settle();
    ASSERT_EQ(f.chat.items().size(), 1u);
    EXPECT_EQ(f.http->requests().back().timeout, Millis(30000));

    const struct {
        HttpResult answer;
        std::string error;
        size_t items;
    } steps[] = {
        {HttpResponse{503, "Busy.\n"}, "Busy.", 1},
        {HttpResponse{200, "[1]"}, "Busy.", 1},  // unreadable: nothing changes
        {TransportError{"Host unreachable"}, "Host unreachable", 1},
        {HttpResponse{200, R"({"items":[]})"}, "", 0},
    };
    for (const auto& step : steps) {
        f.http->replyFromNow("GET", f.chatUrl(), step.answer);
        f.chat.load();
        f.settle();
        EXPECT_EQ(f.chat.error(), step.error);
        EXPECT_EQ(f.chat.items().size(), step.items);
        EXPECT_FALSE(f.chat.loading());
    }

    // One fetch at a time.
    f.http->holdReplies(true);
    f.chat.load();
    f.chat.load();
    EXPECT_EQ(f.http->pendingCount(), 1u);
}

TEST(TavikChatModel, SendAsksTheTrimmedQuestion)
{
    ChatFixture f;
    // A draft that is only whitespace is not sent and is left as it is.
    f.chat.setDraft(" \n \t");
    f.chat.send();
    EXPECT_TRUE(f.http->requests().empty());
    EXPECT_EQ(f.chat.draft(), " \n \t");

    f.http->holdReplies(true);
    f.chat.setDraft("  What was decided?\n");
    f.chat.send();
    EXPECT_TRUE(f.chat.waiting());
    // The draft is cleared as soon as the question goes out, and the body carries the trimmed text
    // with a longer 150 s timeout.
    EXPECT_EQ(f.chat.draft(), "");
    EXPECT_EQ(f.lastBody(), (Json::Value{{"text", "What was decided?"}}));
    EXPECT_EQ(f.http->requests().back().timeout, Millis(150000));
    f.chat.setDraft("next");
    f.chat.send();  // ignored while waiting
    f.chat.load();  // and no fetch while waiting
    EXPECT_EQ(f.http->pendingCount(), 1u);

    // A failed send puts the trimmed question back into the draft. An empty body gives a generic
    // message with the status code.
    f.http->answer(HttpResponse{502, ""});
    f.settle();
    EXPECT_FALSE(f.chat.waiting());
    EXPECT_EQ(f.chat.error(), "The site answered 502.");
    EXPECT_EQ(f.chat.draft(), "What was decided?");

    // A resend clears the old error at once, before any answer arrives.
    f.chat.send();
    EXPECT_EQ(f.chat.error(), "");
    f.http->answer(HttpResponse{200, R"({"items":[{"role":"user","text":"q"},{"role":"tavik","text":"a"}]})"});
    f.settle();
    EXPECT_EQ(f.chat.items().size(), 2u);
    EXPECT_EQ(f.chat.draft(), "");

    // Unreadable answer: the thread stays, the question is not put back.
    f.chat.setDraft("again");
    f.chat.send();
    f.http->answer(HttpResponse{200, "[]"});
    f.settle();
    EXPECT_EQ(f.chat.items().size(), 2u);
    EXPECT_EQ(f.chat.draft(), "");
}

TEST(TavikChatModel, AFetchOpenWhileAQuestionGoesOutIsDroppedIfItAnswersFirst)
{
    ChatFixture f;
    f.http->holdReplies(true);
    f.chat.load();
    f.chat.setDraft("q");
    f.chat.send();  // sent although a fetch is open
    ASSERT_EQ(f.http->pendingCount(), 2u);
    // This is the fetch's reply, and since it was opened before the question it is discarded.
    f.http->answer(HttpResponse{200, R"({"items":[{"role":"user","text":"stale"}]})"});
    f.settle();
    EXPECT_TRUE(f.chat.items().empty());
    f.http->answer(HttpResponse{200, R"({"items":[{"role":"user","text":"q"},{"role":"t","text":"a"}]})"});
    f.settle();
    EXPECT_EQ(f.chat.items().size(), 2u);
}

TEST(TavikChatPoll, FetchesEvery15sWhileTheRecordingRuns)
{
    ChatFixture f;
    f.http->replyFromNow("GET", f.chatUrl(), HttpResponse{200, R"({"items":[]})"});
    bool ended = false;
    // The poll loads once at start and again every 15 s. While ended returns true no fetch goes
    // out, and once the poll is destroyed fetching stops for good.
    auto poll = std::make_unique<TavikChatPoll>(&f.chat, f.main, [&] { return ended; });
    f.settle();
    EXPECT_EQ(f.http->requests().size(), 1u);
    // The boundary case: nothing is sent at 14999 ms and the next fetch goes out at exactly 15000
    // ms.
    f.time->advance(Millis(14999));
    EXPECT_EQ(f.http->requests().size(), 1u);
    f.time->advance(Millis(1));
    EXPECT_EQ(f.http->requests().size(), 2u);

    ended = true;
    // While ended is true, the ticks at 30 s and 45 s send nothing. The next fetch comes 15 s
    // after ended turns false again.
    f.time->advance(Millis(30000));
    EXPECT_EQ(f.http->requests().size(), 2u);
    ended = false;
    f.time->advance(Millis(15000));
    EXPECT_EQ(f.http->requests().size(), 3u);

    poll.reset();
    f.time->advance(Millis(60000));
    EXPECT_EQ(f.http->requests().size(), 3u);
}

TEST(TavikChatPoll, LoadsOnceAfterTheEndAndWaitsFromEachAnswer)
{
    ChatFixture f;
    f.http->holdReplies(true);
    // Even with the recording already over, the thread is loaded once.
    auto poll = std::make_unique<TavikChatPoll>(&f.chat, f.main, [] { return true; });
    f.settle();
    // The tab opened after the recording ended: the thread is still loaded once.
    ASSERT_EQ(f.http->requests().size(), 1u);
    f.time->advance(Millis(60000));
    EXPECT_EQ(f.http->requests().size(), 1u);
    poll.reset();
    f.http->answer(HttpResponse{200, R"({"items":[]})"});
    f.settle();

    f.http->clearRequests();
    poll = std::make_unique<TavikChatPoll>(&f.chat, f.main, [] { return false; });
    f.settle();
    ASSERT_EQ(f.http->requests().size(), 1u);
    // A slow answer: the next fetch comes 15 s after it, not after the question went out.
    f.time->advance(Millis(10000));
    f.http->answer(HttpResponse{200, R"({"items":[]})"});
    f.settle();
    f.time->advance(Millis(14999));
    EXPECT_EQ(f.http->requests().size(), 1u);
    f.time->advance(Millis(1));
    EXPECT_EQ(f.http->requests().size(), 2u);

    // Gone with a fetch out: no fetch follows its answer.
    poll.reset();
    f.http->answer(HttpResponse{200, R"({"items":[{"role":"user","text":"late"}]})"});
    f.settle();
    f.time->advance(Millis(60000));
    EXPECT_EQ(f.http->requests().size(), 2u);
}
