/*
 * Tests TileSession, which polls the live show state on a fixed interval, fetches the account's
 * stills as presets, downloads preview pictures and posts show requests built from cards, videos
 * and pasted or chosen pictures. Each test builds a TileFixture over the shared SiteFixture,
 * scripts answers on the fake HTTP client, starts the loop and moves the fake clock to drive
 * rounds. The fake clipboard and file chooser are filled by the tests before pasteImage or
 * openPanel is called. Results are checked through the session's getters and the fixture's
 * request, body and header helpers.
 */
#include "PictureBytes.h"
#include "SiteFixture.h"
#include "assistant/TileSession.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace norvex;
using test::FakeHttpClient;

namespace {

// Members are initialised in declaration order, so the clipboard and chooser already exist when
// the session is built with them.
struct TileFixture : test::SiteFixture {
    std::shared_ptr<test::FakeClipboard> clipboard = std::make_shared<test::FakeClipboard>();
    std::shared_ptr<test::FakeImageFileChooser> chooser = std::make_shared<test::FakeImageFileChooser>();
    std::unique_ptr<TileSession> tile = std::make_unique<TileSession>(main, clipboard, chooser);

    // Scripts the answer to the GET of the live show address; the tests call it again to change
    // the answer for later rounds.
    void replyState(const std::string& json) { http->replyFromNow("GET", live("/show"), HttpResponse{200, json}); }
    void replyStills(const std::string& json)
    {
        http->replyFromNow("GET", site("/api/me/stills"), HttpResponse{200, json});
    }
    // Starts the loop and lets its first round finish.
    void startTile()
    {
        tile->start(provider());
        settle();
    }
    // Forgets earlier requests so that counts cover only this round, then moves the clock by
    // exactly one poll interval to fire the next round.
    void round()
    {
        http->clearRequests();
        time->advance(TileSession::kPollInterval);
    }
    // Counts exact matches in the "METHOD url" form that sent() uses, as the stills check below
    // builds it.
    size_t count(const std::string& request) const
    {
        const auto all = sent();
        return static_cast<size_t>(std::count(all.begin(), all.end(), request));
    }
};

// A usable tile showing a card titled Hello by Ann with no preview address; "presenting" is the
// number 1, not a boolean, and still counts as presenting.
const char* const kShowing =
    R"({"can":true,"presenting":1,"showing":{"kind":"card","title":"Hello","by":"Ann","previewUrl":""}})";

}  // namespace

TEST(TileSession, FollowsTheTileStateFromTheSite)
{
    TileFixture f;
    // Only the first still has a usable id: the number 7 comes back as the text "7", while the
    // entry without an id and the one with an empty id are left out.
    f.replyStills(R"([{"id":7,"name":"Beach","previewUrl":"/p/7.png"},{"name":"no id"},{"id":"","name":"empty"}])");
    f.replyState(kShowing);
    f.startTile();
    EXPECT_TRUE(f.tile->can());
    EXPECT_TRUE(f.tile->presenting());
    EXPECT_EQ(f.tile->kind(), "card");
    EXPECT_EQ(f.tile->title(), "Hello");
    EXPECT_EQ(f.tile->by(), "Ann");
    EXPECT_EQ(f.tile->presets(), (std::vector<TilePreset>{{"7", "Beach", "/p/7.png"}}));

    // A failed round, an unreadable reply or "can" not true hide the tile and keep the rest.
    for (const auto& answer : std::vector<HttpResult>{
             HttpResponse{500, "down"}, HttpResponse{200, "[1]"}, HttpResponse{200, R"({"can":false,"showing":{}})"},
             HttpResponse{200, R"({"can":"yes"})"}, TransportError{"offline"}}) {
        // In turn a 500, a JSON array, "can" false, "can" as a string and a transport error; each
        // one clears "can" but leaves the card, presets and error untouched.
        f.http->replyFromNow("GET", f.live("/show"), answer);
        f.round();
        EXPECT_FALSE(f.tile->can());
        EXPECT_EQ(f.tile->kind(), "card");
        EXPECT_EQ(f.tile->title(), "Hello");
        EXPECT_TRUE(f.tile->presenting());
        EXPECT_EQ(f.tile->presets().size(), 1u);
        EXPECT_TRUE(f.tile->error().empty());
    }

    // A missing "showing" empties what the tile shows.
    f.replyState(R"({"can":1})");
    f.round();
    EXPECT_TRUE(f.tile->can());
    EXPECT_FALSE(f.tile->presenting());
    EXPECT_EQ(f.tile->kind(), "");
    EXPECT_EQ(f.tile->title(), "");
    EXPECT_EQ(f.tile->by(), "");
}

TEST(TileSession, PresetsAreAskedWhenTheTileOpensOrWhileNoneCame)
{
    TileFixture f;
    f.replyStills(R"([{"id":"a","name":"A","previewUrl":""}])");
    f.replyState(kShowing);
    f.startTile();
    const std::string stills = "GET " + f.site("/api/me/stills");
    // The first round asks for stills once; since the list came back non-empty, the next round
    // does not ask again.
    EXPECT_EQ(f.count(stills), 1u);
    f.round();
    EXPECT_EQ(f.count(stills), 0u);

    // Closed, then open again: asked again although the list is full.
    f.replyState(R"({"can":false})");
    f.round();
    f.replyState(kShowing);
    // Reopening asks for the stills again even though the list held an entry, and the empty answer
    // replaces it.
    f.replyStills("[]");
    f.round();
    EXPECT_EQ(f.count(stills), 1u);
    EXPECT_TRUE(f.tile->presets().empty());
    // An empty list is asked for every round; a list with a non-object leaves it as it was.
    f.replyStills(R"([{"id":"b"},3])");
    f.round();
    // Asked again because the list is still empty; the array with the number 3 in it is refused
    // whole, so "b" is not taken either.
    EXPECT_EQ(f.count(stills), 1u);
    EXPECT_TRUE(f.tile->presets().empty());
}

TEST(TileSession, PreviewIsDownloadedOncePerAddress)
{
    TileFixture f;
    // With a device key stored, downloads from the site are expected to carry an Authorization
    // header, and external ones none.
    f.storeKey("device-key");
    f.replyStills("[]");
    // An 8 by 4 PNG, so a successful download shows as an 8x4 preview.
    const std::string picture = test::pictureBytes(8, 4, "PNG");

    struct Step {
        std::string previewUrl;
        HttpResult answer;          // for the download, when one is expected
        std::string expectRequest;  // "" when nothing is downloaded
        bool expectHeaders;
        QSize previewSize;  // empty: no preview
    };
    const std::string onSite = f.site("/r/t/tile.png");
    // Trace: the site address is downloaded with the header; the same address again downloads
    // nothing and keeps 8x4; external addresses are fetched without the header, and a 404 or
    // transport error leaves no preview; a site address that failed with 500 is not fetched again
    // on the next round; a file address is never fetched; the first address is downloaded again
    // once the address has changed in between; an empty address downloads nothing and clears the
    // preview.
    const Step steps[] = {
        {"/r/t/tile.png", HttpResponse{200, picture}, "GET " + onSite, true, {8, 4}},
        {"/r/t/tile.png", HttpResponse{200, picture}, "", false, {8, 4}},
        {"https://cdn.example/x.png",
         HttpResponse{404, "not a picture"},
         "GET https://cdn.example/x.png",
         false,
         {0, 0}},
        {"https://cdn.example/y.png", TransportError{"offline"}, "GET https://cdn.example/y.png", false, {0, 0}},
        {"/r/t/other.png", HttpResponse{500, ""}, "GET " + f.site("/r/t/other.png"), true, {0, 0}},
        {"/r/t/other.png", HttpResponse{200, picture}, "", false, {0, 0}},
        {"file:///etc/passwd", HttpResponse{200, picture}, "", false, {0, 0}},
        {"/r/t/tile.png", HttpResponse{200, picture}, "GET " + onSite, true, {8, 4}},
        {"", HttpResponse{200, picture}, "", false, {0, 0}},
    };
    f.tile->start(f.provider());
    for (const Step& step : steps) {
        f.replyState(R"({"can":true,"showing":{"kind":"image","previewUrl":")" + step.previewUrl + R"("}})");
        // Addresses starting with a slash are resolved against the site, so the scripted answer
        // matches the URL the session asks for.
        const std::string url = step.previewUrl.starts_with("/") ? f.site(step.previewUrl) : step.previewUrl;
        f.http->replyFromNow("GET", url, step.answer);
        f.round();
        f.settle();
        std::vector<std::string> downloads;
        std::optional<HttpRequest> download;
        // Skips state polls and stills fetches, leaving only preview downloads; the last one is
        // kept for the header check.
        for (const auto& request : f.http->requests()) {
            if (request.url.find("/show") != std::string::npos || request.url.find("/stills") != std::string::npos)
                continue;
            downloads.push_back(request.method + " " + request.url);
            download = request;
        }
        EXPECT_EQ(downloads, step.expectRequest.empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{step.expectRequest})
            << step.previewUrl;
        if (download) {
            EXPECT_EQ(FakeHttpClient::hasHeader(*download, "Authorization"), step.expectHeaders);
        }
        EXPECT_EQ(f.tile->preview().size(), step.previewSize) << step.previewUrl;
    }
}

TEST(TileSession, LoopWaitsAfterEachRoundAndStopsWhenCancelledOrReplaced)
{
    TileFixture f;
    f.replyState(R"({"can":false})");
    // Held replies stay pending until answer() is called, so the test can look at a round that is
    // still open.
    f.http->holdReplies(true);
    f.tile->start(f.provider());
    f.settle();
    EXPECT_EQ(f.http->pendingCount(), 1u);
    // A slow round pushes the next one back: nothing is sent while it is open.
    f.time->advance(Millis(10000));
    EXPECT_EQ(f.http->pendingCount(), 1u);
    f.http->answer(HttpResponse{200, R"({"can":false})"});
    f.settle();
    // The next request goes out exactly 3000 ms after the answer; one millisecond short sends
    // nothing.
    f.time->advance(Millis(2999));
    EXPECT_EQ(f.http->requests().size(), 1u);
    f.time->advance(Millis(1));
    EXPECT_EQ(f.http->requests().size(), 2u);

    // Cancelled mid-request: the reply is dropped and no round follows.
    f.tile->cancelPoll();
    // The answer says the tile can be used, yet "can" stays false because the cancelled round
    // drops it.
    f.http->answer(HttpResponse{200, kShowing});
    f.settle();
    f.time->advance(Millis(30000));
    EXPECT_EQ(f.http->requests().size(), 2u);
    EXPECT_FALSE(f.tile->can());

    // A second start leaves one loop.
    f.http->holdReplies(false);
    f.replyState(R"({"can":false})");
    // Two starts in a row, then one request per interval, shows that only one loop runs.
    f.tile->start(f.provider());
    f.tile->start(f.provider());
    f.settle();
    f.http->clearRequests();
    f.time->advance(Millis(3000));
    EXPECT_EQ(f.http->requests().size(), 1u);

    // A loop whose model is gone sends nothing more.
    f.tile.reset();
    f.time->advance(Millis(30000));
    EXPECT_EQ(f.http->requests().size(), 1u);
}

TEST(TileSession, ShowRequestsOneAtATimeThenRefresh)
{
    TileFixture f;
    // Without a provider from start there is nowhere to send, so nothing goes out.
    f.tile->show({{"kind", "clear"}});
    f.settle();
    EXPECT_TRUE(f.http->requests().empty());  // before start

    f.replyState(R"({"can":false})");
    f.startTile();
    f.http->clearRequests();
    f.http->holdReplies(true);
    // A card with no lines and no accent is sent with tone "plain" and no "lines" key.
    f.tile->card("Agenda", {}, false);
    EXPECT_TRUE(f.tile->busy());
    // The first show is still open, so this video request is not sent at all.
    f.tile->video("https://v.example/a.mp4", true, false);  // dropped while busy
    ASSERT_EQ(f.http->pendingCount(), 1u);
    EXPECT_EQ(f.lastBody(), (Json::Value{{"kind", "card"}, {"title", "Agenda"}, {"tone", "plain"}}));
    // Show requests wait up to 60 s for an answer.
    EXPECT_EQ(f.http->requests().back().timeout, Millis(60000));

    // A refused show puts its body text, without the trailing newline, in the error, then a state
    // refresh follows.
    f.http->answer(HttpResponse{409, "The bot has left.\n"});
    f.settle();
    EXPECT_EQ(f.tile->error(), "The bot has left.");
    EXPECT_TRUE(f.tile->busy());  // until the refresh that follows is over
    ASSERT_EQ(f.sent().back(), "GET " + f.live("/show"));
    f.http->answer(HttpResponse{200, R"({"can":false})"});
    f.settle();
    EXPECT_FALSE(f.tile->busy());

    // The next show clears the error; a transport failure shows its own description.
    f.tile->card("Agenda", {"one", " two "}, true);
    EXPECT_EQ(f.tile->error(), "");
    EXPECT_EQ(f.lastBody(),
              (Json::Value{{"kind", "card"}, {"title", "Agenda"}, {"tone", "accent"}, {"lines", {"one", " two "}}}));
    // The transport failure is answered first, then the refresh that follows it.
    f.http->answer(TransportError{"Connection refused"});
    f.settle();
    f.http->answer(HttpResponse{200, R"({"can":false})"});
    f.settle();
    EXPECT_EQ(f.tile->error(), "Connection refused");

    // The loop and sound flags are sent as booleans in the order given.
    f.tile->video("https://v.example/a.mp4", false, true);
    EXPECT_EQ(f.lastBody(),
              (Json::Value{{"kind", "video"}, {"url", "https://v.example/a.mp4"}, {"loop", false}, {"sound", true}}));
}

TEST(TileSession, PicturesFromClipboardAndFile)
{
    TileFixture f;
    f.replyState(R"({"can":false})");
    // The show POST answers 204 so picture posts succeed.
    f.http->replyFromNow("POST", f.live("/show"), HttpResponse{204, ""});
    f.startTile();
    const std::string png = test::pictureBytes(4, 4, "PNG");
    // Pictures are sent as base64 of their file bytes.
    const std::string base64 = QByteArray::fromStdString(png).toBase64().toStdString();

    f.tile->pasteImage();
    EXPECT_EQ(f.tile->error(), "No image on the clipboard.");

    // PNG wins over TIFF; unusable PNG data is not followed by TIFF.
    f.clipboard->byType = {{"image/png", png}, {"image/tiff", "tiff"}};
    f.tile->pasteImage();
    EXPECT_EQ(f.lastBody(), (Json::Value{{"kind", "image"}, {"type", "image/png"}, {"data", base64}}));
    f.settle();
    // When PNG data is present but unusable, the TIFF is not tried and nothing is sent.
    f.clipboard->byType = {{"image/png", "junk"}, {"image/tiff", test::pictureBytes(4, 4, "TIFF")}};
    f.http->clearRequests();
    f.tile->pasteImage();
    EXPECT_EQ(f.tile->error(), "That is not a PNG or JPEG image.");
    EXPECT_TRUE(f.http->requests().empty());

    // The file chooser: cancelled, unreadable, not a picture, a picture.
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.txt");
    const QString picture = dir.filePath("tile.png");
    test::writeFile(text, "hello");
    test::writeFile(picture, png);
    // With no path set the chooser counts as cancelled: it is asked once and the last error stays.
    f.tile->openPanel();
    EXPECT_EQ(f.chooser->asked, 1);
    EXPECT_EQ(f.tile->error(), "That is not a PNG or JPEG image.");  // unchanged
    const struct {
        QString path;
        std::string error;
    } files[] = {{dir.filePath("missing.png"), "Could not read that file."},
                 {dir.path(), "Could not read that file."},
                 {text, "That is not a PNG or JPEG image."},
                 {picture, ""}};
    for (const auto& c : files) {
        f.chooser->path = c.path;
        f.tile->openPanel();
        f.settle();
        EXPECT_EQ(f.tile->error(), c.error) << c.path.toStdString();
    }
    // The chosen file is sent with the same base64 as the pasted PNG.
    EXPECT_EQ(f.lastBody().value("data", ""), base64);
}
