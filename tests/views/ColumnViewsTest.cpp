#include "ViewsFixture.h"
#include "views/agents/AgentsView.h"
#include "views/assistant/SameCallBanner.h"
#include "views/chat/ChatBubble.h"
#include "views/chat/TavikChatView.h"
#include "views/column/AssistantStrip.h"
#include "views/column/HeaderBar.h"
#include "views/column/MainColumn.h"
#include "views/column/MeetingRow.h"
#include "views/column/MicSilentBanner.h"
#include "views/column/TabBar.h"
#include "views/column/TavikModeRow.h"
#include "views/column/ToastOverlay.h"
#include "views/footer/EmailRow.h"
#include "views/footer/FooterView.h"
#include "views/look/BusyDot.h"
#include "views/look/ElidedLabel.h"
#include "views/look/LinkLabel.h"
#include "views/look/PillButton.h"
#include "views/look/Symbols.h"
#include "views/summary/SummaryView.h"
#include "views/transcript/TranscriptView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace norvex;
using test::ViewsFixture;
using Tab = SessionStore::Tab;

namespace {

// The session window's default width.
constexpr int kColumnWidth = 380;

struct ColumnFixture : ViewsFixture {
    using ViewsFixture::ViewsFixture;
    std::unique_ptr<MainColumn> column;

    MainColumn& show()
    {
        column = std::make_unique<MainColumn>(store, context());
        column->resize(kColumnWidth, 560);
        column->show();
        return *column;
    }
    std::vector<std::string> requests(const std::string& part) const { return sentTo(part); }
};

}  // namespace

TEST(MainColumn, HeaderButtonsReachTheApp)
{
    ColumnFixture f;
    HeaderBar* header = f.show().header();
    const struct {
        QWidget* button;
        const char* call;
    } buttons[] = {{header->pauseButton(), "pause"},
                   {header->micButton(), "micMute"},
                   {header->stopButton(), "stop"},
                   {header->minimizeButton(), "minimize"}};
    for (const auto& b : buttons) {
        ViewsFixture::click(b.button);
        EXPECT_EQ(f.calls[b.call], 1) << b.call;
    }
    EXPECT_EQ(f.calls["signIn"], 0);
    ViewsFixture::click(header->settingsButton());
    EXPECT_TRUE(f.store->showSettings());

    // What the app pushes back shows in the header.
    f.store->setMicMuted(true);
    f.store->setRecording(SessionStore::Rec::paused);
    EXPECT_EQ(header->pauseButton()->symbol(), "play.fill");
    EXPECT_EQ(header->micButton()->symbol(), "mic.slash.fill");
    EXPECT_EQ(header->status()->text(), "Paused \u00B7 0:00");
    f.store->setRecording(SessionStore::Rec::ended);
    EXPECT_TRUE(header->pauseButton()->isHidden());
    EXPECT_TRUE(header->stopButton()->isHidden());
    EXPECT_FALSE(header->settingsButton()->isHidden());
}

TEST(MainColumn, HeaderClockTicksAndConnection)
{
    ColumnFixture f;
    HeaderBar* header = f.show().header();
    EXPECT_EQ(header->status()->text(), "Recording \u00B7 0:00");
    f.time->advance(Millis(61000));
    EXPECT_EQ(header->status()->text(), "Recording \u00B7 1:01");
    EXPECT_TRUE(header->title()->isHidden());

    f.store->start();
    f.events->answer(200);
    EXPECT_TRUE(header->reconnecting()->isHidden());
    f.events->end(TransportError{"reset"});
    EXPECT_FALSE(header->reconnecting()->isHidden());

    f.snapshot(R"({"report":{"title":"Ferry timetable"}})");
    EXPECT_FALSE(header->title()->isHidden());
    EXPECT_EQ(header->title()->text(), "Ferry timetable");
}

namespace {

// Whether `words` shows its whole text: as wide as it asks to be, and set apart from `next`,
// which follows it on its line or on a line below.
bool shownWhole(QWidget* words, QWidget* next)
{
    constexpr int kGapPx = 4;
    if (!words->isVisible() || words->width() < words->sizeHint().width()) return false;
    const QRect mine(words->mapTo(words->window(), QPoint(0, 0)), words->size());
    const QRect theirs(next->mapTo(next->window(), QPoint(0, 0)), next->size());
    return mine.right() + kGapPx < theirs.left() || mine.bottom() < theirs.top();
}

}  // namespace

// At the window's default width, with the longest texts these states show.
TEST(MainColumn, TheWordsThatMatterShowWholeAtTheDefaultWidth)
{
    const struct {
        const char* name;
        std::optional<std::string> account;
        std::function<void(ColumnFixture&)> state;
        std::function<std::pair<QWidget*, QWidget*>(MainColumn&)> wordsAndNext;
    } cases[] = {
        {"audio held, the microphone off, over an hour into the recording", std::nullopt,
         [](ColumnFixture& f) {
             f.time->advance(Millis(62 * 60000 + 3000));
             f.store->setMicMuted(true);
             f.store->setDelivery(SessionStore::Delivery::held);
         },
         [](MainColumn& column) {
             return std::pair<QWidget*, QWidget*>(column.header()->held(), column.header()->pauseButton());
         }},
        {"seven agents at work over a dozen cards", std::nullopt,
         [](ColumnFixture& f) {
             std::string cards;
             for (int i = 1; i <= 12; ++i)
                 cards += std::string(i > 1 ? "," : "") + R"({"id":"c)" + std::to_string(i) + R"(","kind":"fact"})";
             std::string busy;
             for (const char* key : {"research", "a", "b", "c", "d", "e", "f"})
                 busy += std::string(busy.empty() ? "" : ",") + "\"" + key + R"(":{"since":"2026-10-16T12:00:00Z"})";
             f.snapshot(R"({"research":[)" + cards + R"(],"busy":{)" + busy + "}}");
             f.store->setTab(Tab::agents);
         },
         [](MainColumn& column) {
             auto* agents = static_cast<AgentsView*>(column.page());
             return std::pair<QWidget*, QWidget*>(agents->busyText(), agents->addButton());
         }},
        {"notes emailed to a 16-character address", std::string("you@mail.example"), [](ColumnFixture&) {},
         [](MainColumn& column) {
             EmailRow* row = column.footer()->emailRow();
             return std::pair<QWidget*, QWidget*>(row->savedText(), row->changeButton());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColumnFixture f(true, std::nullopt, c.account);
        MainColumn& column = f.show();
        c.state(f);
        QCoreApplication::sendPostedEvents();
        column.layout()->activate();
        EXPECT_EQ(column.width(), kColumnWidth) << "nothing made the window wider";
        const auto [words, next] = c.wordsAndNext(column);
        EXPECT_TRUE(shownWhole(words, next))
            << "the words are " << words->width() << " of " << words->sizeHint().width() << " px wide, at x "
            << words->mapTo(&column, QPoint(0, 0)).x() << "; what follows is at x "
            << next->mapTo(&column, QPoint(0, 0)).x();
    }
}

TEST(MainColumn, BannerButtonsAskTheApp)
{
    ColumnFixture f;
    MainColumn& column = f.show();
    EXPECT_TRUE(column.micBanner()->isHidden());
    Prefs prefs = f.store->prefs();
    prefs.mic = MicState::silent({"Zoom"}, true);
    f.store->setPrefs(prefs);
    ASSERT_FALSE(column.micBanner()->isHidden());
    EXPECT_FALSE(column.micBanner()->fixButton()->isHidden());
    ViewsFixture::click(column.micBanner()->fixButton());
    ViewsFixture::click(column.micBanner()->dismissButton());
    EXPECT_EQ(f.menuActions, (std::vector<MenuAction>{MenuAction::fixMic, MenuAction::dismissMic}));

    prefs.micDismissed = true;
    f.store->setPrefs(prefs);
    EXPECT_TRUE(column.micBanner()->isHidden());
}

TEST(MainColumn, AssistantRowsActThroughTheStore)
{
    ColumnFixture f(true);
    MainColumn& column = f.show();
    EXPECT_TRUE(column.modeRow()->isHidden());
    EXPECT_TRUE(column.strip()->isHidden());
    EXPECT_FALSE(column.sameCallBanner()->isHidden());

    f.store->take("tavik", R"({"working":true,"mode":"voice","call":true})");
    ASSERT_FALSE(column.modeRow()->isHidden());
    EXPECT_EQ(column.modeRow()->label()->text(), "Tavik in this call:");
    EXPECT_TRUE(column.modeRow()->choice("voice")->isChecked());
    ASSERT_FALSE(column.strip()->isHidden());
    EXPECT_EQ(column.strip()->text()->text(), "Tavik is working");

    f.http->replyFromNow("POST", f.live("/tavik/mode"), HttpResponse{200, "{}"});
    ViewsFixture::click(column.modeRow()->choice("text"));
    f.settle();
    EXPECT_EQ(f.store->tavikMode(), "text");
    EXPECT_EQ(f.bodyOf(f.lastRequest("POST", f.live("/tavik/mode"))), (Json::Value{{"mode", "text"}}));
    EXPECT_TRUE(column.modeRow()->choice("text")->isChecked());

    f.http->replyFromNow("POST", f.live("/tavik/stop"), HttpResponse{200, "{}"});
    ViewsFixture::click(column.strip()->stopButton());
    f.settle();
    EXPECT_EQ(f.requests("/tavik/stop").size(), 1u);
    EXPECT_FALSE(column.strip()->isHidden()) << "the strip stays until the site says so";

    // The meeting bot speaks: text only, no picker.
    f.store->take("tavik", R"({"mode":"text","why":"bot"})");
    EXPECT_FALSE(column.modeRow()->textOnly()->isHidden());
    EXPECT_TRUE(column.modeRow()->picker()->isHidden());
    EXPECT_TRUE(column.strip()->isHidden());

    f.store->setRecording(SessionStore::Rec::ended);
    EXPECT_TRUE(column.modeRow()->isHidden());
    EXPECT_TRUE(column.sameCallBanner()->isHidden());
}

TEST(MainColumn, TabsMakeTheirPagesAnew)
{
    ColumnFixture f;
    MainColumn& column = f.show();
    f.snapshot(R"({"research":[{"id":"c1","kind":"fact"},{"id":"c2","kind":"fact"},{"id":"c3","kind":"fact"}]})");
    TabBar* tabs = column.tabBar();
    EXPECT_EQ(tabs->pill(Tab::agents).badgeNumber->text(), "3");
    EXPECT_FALSE(tabs->pill(Tab::agents).badge->isHidden());
    EXPECT_NE(dynamic_cast<TranscriptView*>(column.page()), nullptr);

    const struct {
        Tab tab;
        std::function<bool(QWidget*)> isPage;
    } steps[] = {
        {Tab::agents, [](QWidget* page) { return dynamic_cast<AgentsView*>(page) != nullptr; }},
        {Tab::summary, [](QWidget* page) { return dynamic_cast<SummaryView*>(page) != nullptr; }},
        {Tab::tavik, [](QWidget* page) { return dynamic_cast<TavikChatView*>(page) != nullptr; }},
        {Tab::transcript, [](QWidget* page) { return dynamic_cast<TranscriptView*>(page) != nullptr; }},
    };
    for (const auto& step : steps) {
        QWidget* before = column.page();
        ViewsFixture::click(tabs->pill(step.tab).button);
        EXPECT_EQ(f.store->tab(), step.tab);
        EXPECT_NE(column.page(), before);
        EXPECT_TRUE(step.isPage(column.page()));
    }
    EXPECT_EQ(f.store->seenCards(), 3);
    EXPECT_TRUE(tabs->pill(Tab::agents).badge->isHidden());

    f.patch(1, R"("append":{"research":{"from":3,"items":[{"id":"c4","kind":"fact"},{"id":"c5","kind":"fact"}]}})");
    EXPECT_EQ(tabs->pill(Tab::agents).badgeNumber->text(), "2");
    f.patch(2, R"("set":{"busy":{"research":{"since":"2026-10-16T12:00:00Z"}}})");
    EXPECT_FALSE(tabs->pill(Tab::agents).dot->isHidden());
    EXPECT_TRUE(tabs->pill(Tab::agents).dot->pulsing());
}

TEST(MainColumn, ToastComesAndGoes)
{
    ColumnFixture f;
    MainColumn& column = f.show();
    EXPECT_EQ(column.toast()->text(), "");
    f.store->flash("Link copied");
    EXPECT_EQ(column.toast()->text(), "Link copied");
    EXPECT_TRUE(column.toast()->isVisible());
    EXPECT_EQ(column.toast()->y(), 40);
    f.time->advance(Millis(4000));
    EXPECT_EQ(column.toast()->text(), "");
}

TEST(MainColumn, TheToastKeepsItsPlaceUnderTheHeaderAndOffTheMicrophoneBanner)
{
    ColumnFixture f;
    MainColumn& column = f.show();
    Prefs prefs = f.store->prefs();
    prefs.mic = MicState::silent({"Zoom", "Microsoft Teams"}, true);
    f.store->setPrefs(prefs);
    f.store->flash("Link copied");
    column.layout()->activate();
    const QWidget* banner = column.micBanner();
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(column.toast()->y(), column.header()->y() + 40);
    EXPECT_GE(column.toast()->y(), banner->geometry().bottom()) << "the banner's last line stays readable";

    prefs.micDismissed = true;
    f.store->setPrefs(prefs);
    column.layout()->activate();
    EXPECT_EQ(column.toast()->y(), 40) << "back where it is without the banner";
}

TEST(MainColumn, MeetingRowFollowsTheStore)
{
    ColumnFixture f;
    f.http->replyFromNow("GET", f.runs("/meeting"),
                         HttpResponse{200, R"({"meeting":{"title":"Ferry board","attendees":[{"name":"Ann",)"
                                           R"("organizer":true},{"email":"bo@x.example"}]}})"});
    MainColumn& column = f.show();
    EXPECT_EQ(column.meetingRow(), nullptr);
    f.store->start();
    f.time->advance(Millis(3000));
    ASSERT_NE(column.meetingRow(), nullptr);
    EXPECT_EQ(column.meetingRow()->title()->text(), "Ferry board");
    EXPECT_EQ(column.meetingRow()->attendees()->text(), "Ann (organiser), bo@x.example");
    EXPECT_TRUE(column.meetingRow()->when()->isHidden());
}

TEST(MainColumn, ASessionBeingDeletedKeepsOnlyTheHeaderOverWhatBecomesOfIt)
{
    using Deletion = SessionStore::Deletion;
    ColumnFixture f(false, std::string("claim-1"));
    MainColumn& column = f.show();
    EXPECT_TRUE(column.session()->isVisible());
    EXPECT_TRUE(column.deletion()->isHidden());
    f.snapshot(R"({"report":{"title":"Ferry timetable"}})");
    f.store->setRecording(SessionStore::Rec::ended);
    const struct {
        Deletion deletion;
        const char* status;
        const char* sentence;  // "": the session shows
    } steps[] = {
        {Deletion::deleting, "Cancelled \u00B7 deleting the session\u2026", "This session is being deleted\u2026"},
        {Deletion::deleted, "Cancelled \u00B7 session deleted", "This session was deleted. Nothing of it is kept."},
        {Deletion::none, "Ended \u00B7 writing the notes\u2026", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.status);
        f.store->setDeletion(step.deletion);
        EXPECT_EQ(column.header()->status()->text(), step.status);
        const bool deleting = *step.sentence != '\0';
        // Nothing of the session is offered: no tabs, no save, link, e-mail or browser.
        EXPECT_EQ(column.session()->isVisible(), !deleting);
        EXPECT_EQ(column.footer()->isVisible(), !deleting);
        EXPECT_EQ(column.tabBar()->isVisible(), !deleting);
        EXPECT_EQ(column.header()->title()->isVisible(), !deleting);
        EXPECT_EQ(column.deletion()->isVisible(), deleting);
        if (deleting) {
            EXPECT_EQ(column.deletion()->text().toStdString(), step.sentence);
        }
        EXPECT_TRUE(column.header()->settingsButton()->isVisible()) << "its Setup page stays";
    }
}

TEST(FooterView, ButtonsReachTheStoreAndTheApp)
{
    ColumnFixture f(false, std::string("claim-1"));
    FooterView* footer = f.show().footer();
    EXPECT_EQ(footer->headline()->text(), "Save this session");
    ASSERT_FALSE(footer->signInButton()->isHidden());
    ViewsFixture::click(footer->signInButton());
    EXPECT_EQ(f.calls["signIn"], 1);
    ViewsFixture::click(footer->copyLinkButton());
    EXPECT_EQ(f.clipboard->plainText, f.site("/r/") + test::SiteFixture::kToken);
    EXPECT_TRUE(footer->openInBrowserButton()->isHidden());

    f.store->setAccount("ann@x.example");
    EXPECT_EQ(footer->headline()->text(), "Signed in");
    f.http->holdReplies(true);
    f.store->saveToAccount();
    EXPECT_EQ(footer->headline()->text(), "Saving to your account\u2026");
    EXPECT_TRUE(footer->signInButton()->isHidden());
    f.http->answer(HttpResponse{200, "{}"});
    f.settle();
    EXPECT_EQ(footer->headline()->text(), "Saved to your account");
    EXPECT_EQ(footer->subline()->text(), "ann@x.example");
    EXPECT_EQ(footer->symbol()->symbol(), "checkmark.icloud");
    ASSERT_FALSE(footer->openInBrowserButton()->isHidden());
    ViewsFixture::click(footer->openInBrowserButton());
    EXPECT_EQ(f.calls["openBrowser"], 1);
    ASSERT_FALSE(footer->whiteboardButton()->isHidden());
    f.http->holdReplies(false);
    ViewsFixture::click(footer->whiteboardButton());
    ViewsFixture::click(footer->documentButton());
    f.settle();
    EXPECT_EQ(f.sentTo("/board").size(), 1u);
    EXPECT_EQ(f.sentTo("/doc").size(), 1u);
}

TEST(FooterView, MicrophoneLineAndRowsAfterTheEnd)
{
    ColumnFixture f;
    FooterView* footer = f.show().footer();
    EXPECT_TRUE(footer->micLine()->isHidden());
    Prefs prefs = f.store->prefs();
    prefs.mic = MicState::silent({"Zoom"}, false);
    f.store->setPrefs(prefs);
    EXPECT_EQ(footer->micText()->text(), "Microphone: silent \u00B7 also in use by Zoom");
    EXPECT_EQ(footer->micSymbol()->symbol(), "mic.slash");
    EXPECT_TRUE(footer->emailRow()->isVisible());
}

TEST(EmailRow, ALongAddressIsCutNotTheSentence)
{
    ColumnFixture f(true, std::nullopt, std::string("someone.with.a.rather.long.name@harbour-planning-office.example"));
    EmailRow* row = f.show().footer()->emailRow();
    ASSERT_FALSE(row->savedRow()->isHidden());
    const QString shown = row->savedText()->shownText();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << "the window is too narrow for the whole address";
    EXPECT_TRUE(shown.startsWith("Notes will be emailed to ")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("xample")) << "cut in its middle: " << shown.toStdString();
}

TEST(EmailRow, EditsSetAndTurnOff)
{
    ColumnFixture f(true, std::nullopt, std::string("ann@x.example"));
    EmailRow* row = f.show().footer()->emailRow();
    ASSERT_FALSE(row->savedRow()->isHidden());
    EXPECT_EQ(row->savedText()->text(), "Notes will be emailed to ann@x.example");

    ViewsFixture::click(row->changeButton());
    ASSERT_FALSE(row->entryRow()->isHidden());
    EXPECT_EQ(row->field()->text(), "ann@x.example");
    EXPECT_TRUE(f.store->emailTouched());

    // Each edit reaches the store.
    row->field()->selectAll();
    QTest::keyClicks(row->field(), "bo @x");
    EXPECT_EQ(f.store->emailField(), "bo @x");
    EXPECT_FALSE(row->setButton()->isEnabled());
    QTest::keyClick(row->field(), Qt::Key_Return);
    EXPECT_TRUE(f.sentTo("/notify").empty());
    row->field()->clear();
    QTest::keyClicks(row->field(), " bo@x.example ");
    EXPECT_TRUE(row->setButton()->isEnabled());

    // While a change is in flight, neither "Set" nor Return sends another.
    f.http->holdReplies(true);
    ViewsFixture::click(row->setButton());
    EXPECT_FALSE(row->setButton()->isEnabled());
    QTest::keyClick(row->field(), Qt::Key_Return);
    EXPECT_EQ(f.sentTo("/notify").size(), 1u);
    EXPECT_EQ(f.bodyOf(f.lastRequest("POST", f.live("/notify"))), (Json::Value{{"email", "bo@x.example"}}));
    f.http->answer(HttpResponse{200, "{}"});
    f.settle();
    ASSERT_FALSE(row->savedRow()->isHidden());
    EXPECT_EQ(row->savedText()->text(), "Notes will be emailed to bo@x.example");

    f.http->holdReplies(false);
    f.http->replyFromNow("POST", f.live("/notify"), HttpResponse{200, "{}"});
    ViewsFixture::click(row->turnOffButton());
    f.settle();
    EXPECT_FALSE(row->entryRow()->isHidden());
    EXPECT_EQ(row->message()->text(), "No email will be sent for this session.");
}

TEST(TavikChatView, SendsAndLeavesCleanlyWithAQuestionOut)
{
    ColumnFixture f;
    MainColumn& column = f.show();
    f.http->holdReplies(true);
    f.store->setTab(Tab::tavik);
    auto* chat = dynamic_cast<TavikChatView*>(column.page());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(f.sentTo("/chat").size(), 1u);
    f.http->answer(HttpResponse{200, R"json({"items":[{"role":"assistant","text":"Hello","links":[)json"
                                     R"json({"title":"Run","url":"javascript:alert(1)"},)json"
                                     R"json({"title":"Fares","url":"https://fares.example"}]}]})json"});
    f.settle();
    ASSERT_EQ(chat->bubbles().size(), 1u);
    auto* bubble = static_cast<ChatBubble*>(chat->bubbles()[0].widget);
    ASSERT_EQ(bubble->links().size(), 1u);
    ViewsFixture::click(bubble->links()[0]);
    EXPECT_EQ(f.browsed, (std::vector<QUrl>{QUrl("https://fares.example")}));

    EXPECT_FALSE(chat->sendButton()->isEnabled());
    QTest::keyClicks(chat->field(), "When is the next ferry?");
    ASSERT_TRUE(chat->sendButton()->isEnabled());
    ViewsFixture::click(chat->sendButton());
    EXPECT_FALSE(chat->typing()->isHidden());
    EXPECT_EQ(f.sentTo("/chat").size(), 2u);

    // Away from the tab with the question out: the answer finds nothing to change.
    f.store->setTab(Tab::summary);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.http->answer(HttpResponse{200, R"({"items":[]})"});
    f.settle();
    f.time->advance(Millis(60000));
    EXPECT_EQ(f.sentTo("/chat").size(), 2u);
}
