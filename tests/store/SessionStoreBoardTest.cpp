/*
 * Tests the whiteboard and documents actions of a store for a session owned by an account that
 * still holds a claim. The test fixture stores a device key, which shows up as the Bearer token on
 * the share read. act() clears the recorded requests and lets the previous toast expire before
 * running one action, then settles it and returns every request it sent, so each case sees only
 * its own traffic and toast. The tests check who may act at all, which answers open or copy
 * anything, which requests carry the claim, and how board tokens and page addresses are vetted
 * before use.
 */
#include "store/ActionOutcomes.h"
#include "store/StoreFixture.h"

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;

namespace {

const char* const kNoWhiteboard = "This session has no whiteboard yet. Choose Whiteboard to start one.";
const char* const kUnavailable = "The whiteboard is not available.";
const char* const kSharingOff = "Sharing is off for this whiteboard. Turn it on from the whiteboard's Share button.";

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override { site.storeKey("device-key"); }
    // Runs one action on a fresh store and gives what it sent, as "METHOD url".
    std::vector<std::string> act(const std::function<void(SessionStore&)>& action)
    {
        site.http->clearRequests();
        // Advancing by the toast's lifetime clears the previous case's toast, so toast checks see
        // only this action.
        site.time->advance(SessionStore::kToastLife);
        action(*store);
        site.settle();
        return site.sent();
    }
    // The share read goes to /api/board/<token>/share on the site, built from the token the board
    // read returned.
    std::string share(const std::string& boardToken) const { return site.site("/api/board/" + boardToken + "/share"); }

    StoreFixture site;
    // Owned by the account, and still holding its claim, so the claim's absence on the share read shows.
    std::shared_ptr<SessionStore> store =
        site.make(site.session(true, std::string("claim-key")), std::string("me@mail.example"));
};

}  // namespace

// All three actions are refused, sending nothing and showing no toast, when there is no account,
// when the session is claimed but not owned, and in the idle window.
TEST_F(BoardTest, OnlyAnOwningAccountMayUseThem)
{
    const std::function<void(SessionStore&)> actions[] = {
        [](SessionStore& s) { s.openWhiteboard(); },
        [](SessionStore& s) { s.copyWhiteboardLink(); },
        [](SessionStore& s) { s.openDocuments(); },
    };
    const struct {
        const char* name;
        std::shared_ptr<SessionStore> store;
    } guarded[] = {
        {"no account", site.make(site.session(true, std::nullopt), std::nullopt)},
        {"claimed, not owned",
         site.make(site.session(false, std::string("claim-key")), std::string("me@mail.example"))},
        {"the idle window", SessionStore::createIdle(site.services(), ORIGINS[0], std::string("me@mail.example"))},
    };
    for (const auto& g : guarded) {
        for (const auto& action : actions) {
            action(*g.store);
            site.settle();
            EXPECT_TRUE(site.sent().empty()) << g.name;
            EXPECT_EQ(g.store->toast(), "") << g.name;
        }
    }
}

// Only an http or https address with a host is opened. A 404 shows its trimmed text in one case
// and the generic unavailable text in another, while 403 and 500 follow the usual failure texts.
TEST_F(BoardTest, OpeningTheWhiteboardStartsOneAndOpensItsWebAddress)
{
    const struct {
        const char* name;
        HttpResult answer;
        std::string opened;  // "" when nothing opens
        std::string toast;
    } cases[] = {
        {"a board", answered(R"({"url":"https://board.example/b/1","token":"b1"})"), "https://board.example/b/1", ""},
        {"plain http", answered(R"({"url":"http://board.example/b/1"})"), "http://board.example/b/1", ""},
        {"another scheme", answered(R"({"url":"ftp://board.example/b/1"})"), "", kUnavailable},
        {"no host", answered(R"({"url":"https://"})"), "", kUnavailable},
        {"empty", answered(R"({"url":""})"), "", kUnavailable},
        {"missing", answered("{}"), "", kUnavailable},
        {"not JSON", answered("<html>"), "", kUnavailable},
        {"no board yet", answered("No board for this session.\n", 404), "", "No board for this session."},
        {"another 404", answered("Unknown session.", 404), "", kUnavailable},
        {"refused", answered("Not yours.", 403), "", "Not yours."},
        {"500 without a text", answered("", 500), "", "The site answered 500."},
        {"no answer", TransportError{"timed out", true}, "", "Could not reach the site."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // replyFromNow replaces the answer for this path, so each case gets its own.
        site.http->replyFromNow("POST", site.runs("/board"), c.answer);
        site.opened.clear();
        EXPECT_EQ(act([](SessionStore& s) { s.openWhiteboard(); }),
                  std::vector<std::string>{"POST " + site.runs("/board")});
        EXPECT_EQ(site.lastBody(), Json::Value::object());
        // Starting a board proves the claim, like the session's other actions.
        EXPECT_EQ(FakeHttpClient::header(site.http->requests().at(0), "X-Norvex-Claim-Key"), "claim-key");
        EXPECT_EQ(site.opened, c.opened.empty() ? std::vector<QUrl>{} : std::vector<QUrl>{QUrl(c.opened.c_str())});
        EXPECT_EQ(store->toast(), c.toast);
    }
}

// Copying reads the board first, then its share settings. The link is copied only when "on" is
// Boolean true, the url is a string, and "repairing" is not Boolean true; a non-Boolean
// "repairing" is ignored. A failed board read never reaches the share read.
TEST_F(BoardTest, CopyingTheLinkReadsTheBoardThenItsShareSettings)
{
    const std::string link = "https://board.example/s/xyz";
    const HttpResult board = answered(R"({"url":"https://board.example/b/1","token":"b1"})");
    const struct {
        const char* name;
        HttpResult board;
        std::optional<HttpResult> share;  // none: no share read is made
        bool copied;
        std::string toast;
    } cases[] = {
        {"shared", board, answered(R"({"on":true,"url":")" + link + "\"}"), true, "Whiteboard link copied"},
        {"repairing not a Boolean", board, answered(R"({"on":true,"repairing":"yes","url":")" + link + "\"}"), true,
         "Whiteboard link copied"},
        {"being repaired", board, answered(R"({"on":true,"repairing":true,"url":")" + link + "\"}"), false,
         kSharingOff},
        {"sharing off", board, answered(R"({"on":false,"url":")" + link + "\"}"), false, kSharingOff},
        {"on as text", board, answered(R"({"on":"true","url":")" + link + "\"}"), false, kSharingOff},
        {"no link", board, answered(R"({"on":true})"), false, kSharingOff},
        {"a number for a link", board, answered(R"({"on":true,"url":5})"), false, kSharingOff},
        {"share not JSON", board, answered("<html>"), false, kSharingOff},
        {"share refused", board, answered("Ask the owner.", 403), false, "Ask the owner."},
        {"share 500", board, answered("", 500), false, "The site answered 500."},
        {"share not answered", board, TransportError{"timed out", true}, false, "Could not reach the site."},
        {"no board yet", answered("NO BOARD here", 404), std::nullopt, false, kNoWhiteboard},
        {"another 404", answered("Unknown session.", 404), std::nullopt, false, kUnavailable},
        {"board 500", answered("", 500), std::nullopt, false, "The site answered 500."},
        {"board not answered", TransportError{"timed out", true}, std::nullopt, false, "Could not reach the site."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.http->replyFromNow("GET", site.runs("/board"), c.board);
        // A share answer is set only for cases that reach the share read; the others expect just
        // the board request.
        if (c.share) site.http->replyFromNow("GET", share("b1"), *c.share);
        site.clipboard->plainText = "before";
        std::vector<std::string> expected = {"GET " + site.runs("/board")};
        if (c.share) expected.push_back("GET " + share("b1"));
        EXPECT_EQ(act([](SessionStore& s) { s.copyWhiteboardLink(); }), expected);
        EXPECT_EQ(site.clipboard->plainText, c.copied ? link : "before");
        EXPECT_EQ(store->toast(), c.toast);
        const auto requests = site.http->requests();
        // The board read carries the claim.
        EXPECT_EQ(FakeHttpClient::header(requests.front(), "X-Norvex-Claim-Key"), "claim-key");
        if (c.share) {
            // The share read goes to the board path with the device key and without the claim.
            EXPECT_FALSE(FakeHttpClient::hasHeader(requests.back(), "X-Norvex-Claim-Key"));
            EXPECT_EQ(FakeHttpClient::header(requests.back(), "Authorization"), "Bearer device-key");
        }
    }
}

// A token that is empty, a dot segment, or holds a separator, escape or percent sign makes no
// share read: the clipboard keeps "before" and the unavailable text is shown.
TEST_F(BoardTest, ABoardTokenThatIsNoPlainPathSegmentIsNotFollowed)
{
    for (const char* token : {"", "../me", "a/b", "a?b", "a#b", "a\\\\b", "%2e%2e", "..", "."}) {
        SCOPED_TRACE(token);
        site.http->replyFromNow(
            "GET", site.runs("/board"),
            answered(std::string(R"({"url":"https://board.example/b/1","token":")") + token + "\"}"));
        site.clipboard->plainText = "before";
        EXPECT_EQ(act([](SessionStore& s) { s.copyWhiteboardLink(); }),
                  std::vector<std::string>{"GET " + site.runs("/board")});
        EXPECT_EQ(store->toast(), kUnavailable);
        EXPECT_EQ(site.clipboard->plainText, "before");
    }
}

// Any successful answer opens the session page at its documents fragment, whatever its body. A 404
// shows a fixed text, and a 500 shows its trimmed body or the status code.
TEST_F(BoardTest, DocumentsOpenTheSessionPageOnItsDocuments)
{
    const struct {
        const char* name;
        HttpResult answer;
        bool opens;
        std::string toast;
    } cases[] = {
        {"kept", answered("{}"), true, ""},
        {"kept, any answer", answered("not read"), true, ""},
        {"none", answered("No documents.", 404), false, "Documents are not available."},
        {"broken", answered("  Broken.\n", 500), false, "Broken."},
        {"500 without a text", answered("", 500), false, "The site answered 500."},
        {"no answer", TransportError{"timed out", true}, false, "Could not reach the site."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.http->replyFromNow("GET", site.runs("/doc"), c.answer);
        site.opened.clear();
        EXPECT_EQ(act([](SessionStore& s) { s.openDocuments(); }),
                  std::vector<std::string>{"GET " + site.runs("/doc")});
        const QUrl documents(
            QString::fromStdString(site.site(std::string("/r/") + SiteFixture::kToken + "#documents")));
        // The page opened is /r/<token>#documents on the site.
        EXPECT_EQ(site.opened, c.opens ? std::vector<QUrl>{documents} : std::vector<QUrl>{});
        EXPECT_EQ(store->toast(), c.toast);
    }
}

// A page address with a fragment keeps its query and gets #documents instead; a file: page opens
// nothing and shows the unavailable text.
TEST_F(BoardTest, DocumentsReplaceAFragmentAndRefuseAPageThatIsNoWebAddress)
{
    // A standing reply, not replyFromNow, so it serves any documents request from either store.
    site.http->reply("GET", site.runs("/doc"), answered("{}"));
    SessionInfo info = site.session(true, std::nullopt);
    info.page = QUrl("https://app.example/r/t?x=1#transcript");
    auto withFragment = SessionStore::create(site.services(), info, std::string("me@mail.example"));
    info.page = QUrl("file:///etc/passwd");
    auto local = SessionStore::create(site.services(), info, std::string("me@mail.example"));

    withFragment->openDocuments();
    local->openDocuments();
    site.settle();
    EXPECT_EQ(site.opened, std::vector<QUrl>{QUrl("https://app.example/r/t?x=1#documents")});
    EXPECT_EQ(withFragment->toast(), "");
    EXPECT_EQ(local->toast(), "Documents are not available.");
}
