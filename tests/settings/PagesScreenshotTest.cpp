// The settings page and the agent setup page in real windows on the X server, over stores that talk
// to the fake TLS site. Each picture is written under the build folder and checked.
#include "settings/agents/AgentForm.h"
#include "settings/agents/AgentGate.h"
#include "settings/agents/AgentSetupView.h"
#include "settings/agents/ServerPicker.h"
#include "settings/agents/StartersBlock.h"
#include "settings/agents/ToolsBlock.h"
#include "settings/controls/BoundCheckBox.h"
#include "settings/controls/ChoiceBox.h"
#include "settings/controls/Disclosure.h"
#include "settings/controls/FlowChips.h"
#include "settings/controls/RichText.h"
#include "settings/controls/SyncedText.h"
#include "settings/page/AfterMeetingSection.h"
#include "settings/page/RouterSection.h"
#include "settings/page/SettingsBlocks.h"
#include "settings/page/SettingsView.h"
#include "settings/page/TavikSection.h"
#include "store/SessionStore.h"
#include "support/FakeSite.h"
#include "support/FakeSiteSessionStore.h"
#include "support/Screenshots.h"
#include "support/SiteStoreKit.h"
#include "support/StyleScope.h"
#include "support/TestEnvironment.h"
#include "support/TestToken.h"
#include "views/look/AccentTint.h"
#include "views/look/Color.h"
#include "views/look/FlowLayout.h"
#include "views/look/PillButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace norvex;
using norvex::test::kToken;
using test::FakeSite;
using Reply = FakeSite::Reply;

namespace {

// The settings window size for every settings picture; look() fails any picture whose size
// differs, and the width sweep keeps this height of 640 while changing only the width.
const QSize kSettingsSize(380, 640);
// At 720 wide the eleven chips of fullSetup wrap onto a second row, which the chips test asserts;
// the width sweep keeps this height of 720.
const QSize kFormSize(720, 720);
const QSize kNoticeSize(360, 240);
const QSize kGateSize(420, 320);

// An account with every section filled: Slack servers, a channel and a failed post; every assistant
// picker with the names row; a pace.
const Json::Value& fullAccount()
{
    // Built once on the first call and shared by every test after. The lastSlackError entry is
    // what makes the after-meeting section show its error line, and "C0HARBOUR" is what its
    // channel field must show; the two names under tavikCallPeople are what the names row needs.
    static const Json::Value account = {
        {"email", "ana@mail.example"},
        {"tavik", true},
        {"tavikVoice", true},
        {"tavikLive", false},
        {"tavikAvatar", "marvin"},
        {"tavikCallTools", "named"},
        {"tavikStopBy", "everyone"},
        {"tavikLeaveBy", "owner"},
        {"tavikQuietBy", "owner"},
        {"tavikCallPeople", {"Ana", "Mirek"}},
        {"router", {{"sec", 20}, {"minSec", 10}, {"maxSec", 120}}},
        {"afterMeeting",
         {{"emailGuests", true},
          {"slack", {{"serverId", "T02"}, {"channel", "C0HARBOUR"}, {"channelName", "harbour-notes"}}},
          {"slackServers", {{{"id", "T01"}, {"name", "Harbour team"}}, {{"id", "T02"}, {"name", "Ferry & co"}}}},
          {"lastSlackError", {{"message", "channel_not_found"}}}}}};
    return account;
}

// Every agent differs only by name and instructions; pace and web are the same for all.
Json::Value agent(const std::string& name, const std::string& instructions)
{
    return {{"name", name}, {"instructions", instructions}, {"pace", "normal"}, {"web", true}};
}

// Enough ready-made agents to wrap the chips onto a second row at 720 wide.
Json::Value fullSetup()
{
    // Nine starters plus the two library agents give the eleven chips the wrap test counts; the
    // test expects the last chip to fill the draft with "Harbour rules", the second library agent.
    Json::Value starters = Json::Value::array();
    for (const char* name : {"Fact checker", "Skeptic", "Numbers", "Timekeeper", "Action items", "Glossary",
                             "Devil's advocate", "Summariser", "Risk spotter"})
        starters.push_back(agent(name, std::string(name) + " keeps an eye on the talk."));
    // Besides the agents, the reply carries the per-session limit, the form's length and count
    // bounds, and one provider with two models, so every block of the form has something to show.
    return {{"on", true},
            {"starters", starters},
            {"library",
             {agent("Minutes", "Keeps the decisions and who owns them."),
              agent("Harbour rules", "Knows the harbour's rules.")}},
            {"perSession", 3},
            {"bounds", {{"name", 40}, {"instructions", 1500}, {"mcpServers", 2}, {"mcpTools", 20}}},
            {"models",
             {{{"provider", "Acme"},
               {"models",
                {{{"spec", "acme/swift"}, {"name", "Swift"}, {"note", "fast"}},
                 {{"spec", "acme/deep"}, {"name", "Deep"}, {"note", "thorough"}}}}}}}};
}

// Two tool servers in different states, "connected" and "reauth", so both are pictured; the chips
// test opens both and picks each one's first tool, expecting two connected entries in the draft.
Json::Value fullConnected()
{
    // One description holds markup-like characters and another is empty, to show how the tool rows
    // render both.
    auto tool = [](const std::string& name, const std::string& detail, bool readOnly) {
        return Json::Value{{"name", name}, {"description", detail}, {"readOnly", readOnly}};
    };
    return {
        {"servers",
         {{{"id", "tracker"},
           {"name", "Tracker"},
           {"status", "connected"},
           {"tools",
            {tool("search_issues", "Finds issues by words, people and labels across every project you can see.", true),
             tool("create_issue", "Opens an issue in a project with a title, a description and labels.", false),
             tool("comment", "Adds a comment to an issue.", false)}}},
          {{"id", "drive"},
           {"name", "Drive"},
           {"status", "reauth"},
           {"tools",
            {tool("read_document", "Reads a document <by name> & returns its text.", true),
             tool("list_folder", "", true)}}}}}};
}

// The session window's default and least widths; the agent setup page widens it up to 720.
constexpr int kSessionWidths[] = {380, 340};
// Both setup widths go through every style: the widest the window takes and the least.
constexpr int kSetupWidths[] = {720, 340};

// Makes a failure readable: class name plus a button's text or a label's first 40 characters; any
// other widget gets empty quotes, as in QWidget "".
std::string nameOf(const QWidget* widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) text = label->text().left(40);
    return std::string(widget->metaObject()->className()) + " \"" + text.toStdString() + "\"";
}

// The shown widgets of a page's content that reach past the right edge of its scroll view.
std::vector<std::string> pastTheRightEdge(const QScrollArea* scroll)
{
    // The widget's top-right corner is mapped into viewport coordinates; for example a child at x
    // 300 and 80 wide in a 364-wide viewport maps to 380 and is reported, while a right edge
    // exactly on the viewport's edge passes.
    std::vector<std::string> past;
    const QWidget* view = scroll->viewport();
    // findChildren searches recursively, so widgets nested in rows and groups are checked too;
    // isVisible leaves out those under a hidden parent.
    for (const QWidget* child : scroll->widget()->findChildren<QWidget*>()) {
        if (child->isVisible() && child->mapTo(view, QPoint(child->width(), 0)).x() > view->width())
            past.push_back(nameOf(child));
    }
    return past;
}

// The values of a page's pickers that show cut.
std::vector<std::string> cutValues(const QScrollArea* scroll)
{
    // A picker counts as cut when the text it shows differs from its current value; the full value
    // is reported.
    std::vector<std::string> cut;
    for (const ChoiceBox* picker : scroll->widget()->findChildren<ChoiceBox*>())
        if (picker->isVisible() && picker->shownText() != picker->currentText())
            cut.push_back(picker->currentText().toStdString());
    return cut;
}

// Nothing on the page reaches past the right edge, and every picker shows its whole value.
void expectFits(const QScrollArea* scroll)
{
    // Comparing against an empty vector makes a failure print the offending names rather than only
    // a count.
    EXPECT_EQ(pastTheRightEdge(scroll), std::vector<std::string>{});
    EXPECT_EQ(cutValues(scroll), std::vector<std::string>{});
}

class PagesScreenshots : public ::testing::Test {
protected:
    // Skips, rather than fails, without an X display; the store endpoints are served with the test
    // token before any store is made.
    void SetUp() override
    {
        if (!test::requireDisplay()) GTEST_SKIP();
        ASSERT_FALSE(site.origin().empty());
        test::serveSessionStore(site, kToken);
        // Resets the palette in SetUp and TearDown alike, so a style's palette from one test does
        // not leak into the pictures of the next.
        QApplication::setPalette(lightPalette);
    }
    void TearDown() override { QApplication::setPalette(lightPalette); }

    std::shared_ptr<SessionStore> sessionStore(bool owned, std::optional<std::string> claim,
                                               std::optional<std::string> account)
    {
        // Stores share the kit's services and talk to its fake site.
        return kit.sessionStore(kToken, owned, std::move(claim), std::move(account));
    }

    // A page in a window of its own, tinted as the session window tints its pages.
    template <typename Page>
    std::unique_ptr<Page> window(std::unique_ptr<Page> page, QSize size)
    {
        // Without autofill the page would not paint its palette's Window colour, which look() uses
        // as the background when counting off-background pixels.
        page->setAutoFillBackground(true);
        tintWithAccent(page.get());
        page->resize(size);
        page->show();
        return page;
    }

    // A page in a window of its own with the store it shows; no page when its content did not load.
    template <typename Page>
    struct Shown {
        std::shared_ptr<SessionStore> store;
        std::unique_ptr<Page> page;
    };

    // The settings page of a signed-in account with every section filled and every prompt on, the
    // recording paused.
    Shown<SettingsView> signedInSettings(QSize size)
    {
        site.respond("GET", "/api/me",
                     [](const FakeSite::Request&) { return Reply::json(Json::compact(fullAccount())); });
        auto store = sessionStore(true, std::nullopt, std::string("ana@mail.example"));
        Prefs prefs = store->prefs();
        prefs.voiceAgents = true;
        prefs.keepAudio = true;
        prefs.needsScreenPermission = true;
        prefs.needsAccessibility = true;
        prefs.site = site.origin();
        prefs.version = "0.1.0 (7)";
        prefs.note = "The last session ended: the site stopped answering.";
        store->setPrefs(prefs);
        store->setShowSettings(true);
        store->setRecording(SessionStore::Rec::paused);
        // Shown at once so it lays out as the answers arrive.
        auto page = window(std::make_unique<SettingsView>(store, 30), size);
        // Waits for all three sections the account reply fills; on a timeout the page is dropped
        // and the caller's ASSERT_TRUE fails, rather than picturing a half-loaded page.
        if (!FakeSite::waitUntil([&] { return store->tavik() && store->router() && store->afterMeeting(); }))
            return {store, nullptr};
        // Lets the page lay out the loaded sections before it is pictured.
        QCoreApplication::processEvents();
        return {store, std::move(page)};
    }

    // The agent setup page of a signed-in account: its form with ready-made agents enough to wrap
    // and two tool servers.
    Shown<AgentSetupView> signedInAgentSetup(QSize size)
    {
        site.respond("GET", "/api/agents",
                     [](const FakeSite::Request&) { return Reply::json(Json::compact(fullSetup())); });
        site.respond("GET", "/api/me/connected",
                     [](const FakeSite::Request&) { return Reply::json(Json::compact(fullConnected())); });
        auto store = sessionStore(true, std::nullopt, std::string("ana@mail.example"));
        // The setup is opened before the page is built, so the page starts out on the form's
        // loading.
        store->openSetup();
        auto page = window(std::make_unique<AgentSetupView>(store), size);
        // Waits for the loading to end and for the two session agents the wait treats as the
        // loaded setup; a timeout leaves no page.
        if (!FakeSite::waitUntil([&] { return !store->setupLoading() && store->sessionAgents().size() == 2; }))
            return {store, nullptr};
        QCoreApplication::processEvents();
        return {store, std::move(page)};
    }

    // The checks every picture passes; returns it for more.
    QImage look(QWidget* widget, const std::string& name, QSize size)
    {
        // Each check guards against an empty or unpainted window: the picture must be the expected
        // size, hold at least 16 colours, and have at least 2% of it off the window's background
        // colour.
        const QImage shot = test::screenshot(widget, name);
        const test::PictureFacts facts = test::examine(shot, widget->palette().color(QPalette::Window));
        EXPECT_EQ(facts.size, size) << name;
        EXPECT_GE(facts.colours, 16) << name;
        EXPECT_GE(facts.offBackground, 0.02) << name;
        return shot;
    }

    // Whether a prominent button shows the accent in the picture.
    static bool accentIn(const QImage& shot, QWidget* window, QWidget* button)
    {
        // The button's rectangle in the window's coordinates, which are those of the picture.
        const QRect area(button->mapTo(window, QPoint(0, 0)), button->size());
        // The desktop's style shades a button's fill, hence the wide tolerance.
        return button->isVisible() && test::containsColour(shot, area, Color::teal(window->palette()), 48);
    }

    static void scrollTo(QScrollArea* scroll, QWidget* widget)
    {
        // The 40-pixel vertical margin keeps some of the rows around the widget in the picture.
        scroll->ensureWidgetVisible(widget, 0, 40);
        QCoreApplication::processEvents();
    }

    // Members are built in declaration order: the palette is taken from the style active when the
    // fixture is made, and site binds to kit's site, so kit must come before it.
    const QPalette lightPalette = QApplication::style()->standardPalette();
    test::SiteStoreKit kit;
    FakeSite& site = kit.site;
};

}  // namespace

// Three blocks, each with its own store and window, gone at the end of the block: signed out,
// signed in, and the idle window.
TEST_F(PagesScreenshots, SettingsSignedOutSignedInAndTheIdleWindow)
{
    {
        auto store = sessionStore(true, std::nullopt, std::nullopt);
        store->setShowSettings(true);
        auto page = window(std::make_unique<SettingsView>(store, 30), kSettingsSize);
        const QImage shot = look(page.get(), "settings-signed-out", kSettingsSize);
        EXPECT_TRUE(page->backButton()->isVisible());
        EXPECT_TRUE(accentIn(shot, page.get(), page->accountBlock()->signInButton()));
        EXPECT_TRUE(test::containsColour(shot, shot.rect(), Color::red(), 12)) << "the recording dot";
        // Signed out, the page must not ask the site for the account.
        EXPECT_TRUE(site.requests("GET", "/api/me").empty());
    }
    {
        Shown<SettingsView> shown = signedInSettings(kSettingsSize);
        ASSERT_TRUE(shown.page);
        const std::shared_ptr<SessionStore>& store = shown.store;
        std::unique_ptr<SettingsView>& page = shown.page;
        look(page.get(), "settings-signed-in-top", kSettingsSize);
        // The content must be no wider than the viewport, which would otherwise bring a horizontal
        // scroll bar.
        EXPECT_LE(page->scrollArea()->widget()->width(), page->scrollArea()->viewport()->width())
            << "every section fits the window's width";

        AfterMeetingSection* after = page->afterMeeting();
        EXPECT_EQ(after->channelField()->text(), QStringLiteral("C0HARBOUR"));
        EXPECT_TRUE(after->lastError()->isVisible());
        scrollTo(page->scrollArea(), after->lastError());
        look(page.get(), "settings-signed-in-after-meeting", kSettingsSize);

        TavikSection* tavik = page->tavik();
        EXPECT_TRUE(tavik->namesRow()->isVisible());
        EXPECT_TRUE(tavik->cameraGroup()->isVisible());
        scrollTo(page->scrollArea(), tavik->cameraGroup());
        look(page.get(), "settings-signed-in-assistant", kSettingsSize);

        // Scrolls to the very end, where the pace section sits.
        page->scrollArea()->verticalScrollBar()->setValue(page->scrollArea()->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        EXPECT_TRUE(page->router()->isVisible());
        look(page.get(), "settings-signed-in-bottom", kSettingsSize);

        // The toast is pictured after its fade in; a 20-pixel band from its offset across the
        // whole width must hold the accent.
        store->flash("Saved. Sessions check every 20 seconds, running ones included.");
        QTest::qWait(300);  // the fade
        const QImage shot = look(page.get(), "settings-toast", kSettingsSize);
        const QRect toastBand(0, SettingsView::kToastOffset, kSettingsSize.width(), 20);
        EXPECT_TRUE(test::containsColour(shot, toastBand, Color::teal(page->palette()), 4));
    }
    {
        // The idle window's store has no session: it shows no back button and puts the start
        // button in the accent.
        auto store = SessionStore::createIdle(kit.services(), site.origin(), std::string("ana@mail.example"));
        auto page = window(std::make_unique<SettingsView>(store, 30), kSettingsSize);
        ASSERT_TRUE(FakeSite::waitUntil([&] { return store->tavik() && store->router() && store->afterMeeting(); }));
        const QImage shot = look(page.get(), "settings-idle-window", kSettingsSize);
        EXPECT_FALSE(page->backButton()->isVisible());
        EXPECT_TRUE(accentIn(shot, page.get(), page->startBlock()->startButton()));
    }
}

// Under a desktop's other style, in a window in the background, the idle window keeps the design:
// both main buttons filled with the accent and titled on it, the rows' titles as bright as in the
// active window.
TEST_F(PagesScreenshots, AnotherStyleInABackgroundWindow)
{
    // When the style is not installed the test ends with no check.
    test::StyleScope adwaita(QStringLiteral("Adwaita-Dark"));
    if (!adwaita.loaded()) return;
    // The active text colour is read after the style is loaded, so it is this style's own.
    const QColor activeText = QApplication::palette().color(QPalette::Active, QPalette::Text);
    auto store = SessionStore::createIdle(kit.services(), site.origin(), std::nullopt);
    auto page = window(std::make_unique<SettingsView>(store, 30), kSettingsSize);
    // Taking focus away puts the page's window in the background, where a style may dim its
    // palette.
    test::FocusThief thief;
    ASSERT_TRUE(thief.takeFrom(page.get()));
    const QImage shot = look(page.get(), "adwaita-dark-settings-background", kSettingsSize);

    const QColor accent = Color::teal(page->palette());
    const QColor onAccent = Color::onTeal(page->palette());
    auto area = [&](const QWidget* part) { return QRect(part->mapTo(page.get(), QPoint(0, 0)), part->size()); };
    for (QPushButton* button : {page->startBlock()->startButton(), page->accountBlock()->signInButton()}) {
        ASSERT_TRUE(button->isVisible());
        // Three pixels in from each side, so a button's frame is not taken for its fill.
        const QRect inside = area(button).adjusted(3, 3, -3, -3);
        // The fill must match the accent closely; the title gets a wider tolerance since
        // antialiased text rarely hits its exact colour.
        EXPECT_TRUE(test::containsColour(shot, inside, accent, 4)) << button->text().toStdString();
        EXPECT_TRUE(test::containsColour(shot, inside, onAccent, 30)) << button->text().toStdString();
    }
    EXPECT_TRUE(test::containsColour(shot, area(page->accountBlock()->accountRow()), activeText, 6)) << "a row's title";
    BoundCheckBox* ticked = page->recordingBlock()->autoRecord();
    ASSERT_TRUE(ticked->isChecked());
    EXPECT_TRUE(test::containsColour(shot, area(ticked), activeText, 6)) << "a switch's title";
    // A square the check box's height wide at its left edge, taken as the box itself.
    const QRect box(area(ticked).topLeft(), QSize(ticked->height(), ticked->height()));
    EXPECT_TRUE(test::containsColour(shot, box, accent, 4)) << "a ticked box in the accent";
    EXPECT_TRUE(test::containsColour(shot, box, onAccent, 30)) << "its mark on the accent";
}

// Under every installed style, at the widths their windows take, nothing on the signed-in pages
// reaches past the right edge and every picker shows its whole value.
TEST_F(PagesScreenshots, SignedInPagesFitTheirWindowUnderEveryStyle)
{
    // Each installed style is loaded in turn; all are checked for fit, but only Adwaita-Dark is
    // pictured.
    const QStringList styles = QStyleFactory::keys();
    ASSERT_TRUE(styles.contains(QStringLiteral("Adwaita-Dark"))) << "adwaita-qt6 is installed";
    for (const QString& name : styles) {
        test::StyleScope style(name);
        ASSERT_TRUE(style.loaded());
        const bool pictured = name == QStringLiteral("Adwaita-Dark");
        for (const int width : kSessionWidths) {
            SCOPED_TRACE(name.toStdString() + " settings " + std::to_string(width));
            // Only the width changes; the height stays that of the settings window.
            const QSize size(width, kSettingsSize.height());
            Shown<SettingsView> shown = signedInSettings(size);
            ASSERT_TRUE(shown.page);
            QScrollArea* scroll = shown.page->scrollArea();
            expectFits(scroll);
            if (!pictured) continue;
            const std::string picture = "adwaita-dark-settings-signed-in-" + std::to_string(width);
            look(shown.page.get(), picture + "-top", size);
            scrollTo(scroll, shown.page->tavik()->cameraGroup());
            look(shown.page.get(), picture + "-assistant", size);
        }
        for (const int width : kSetupWidths) {
            SCOPED_TRACE(name.toStdString() + " agent setup " + std::to_string(width));
            const QSize size(width, kFormSize.height());
            Shown<AgentSetupView> shown = signedInAgentSetup(size);
            ASSERT_TRUE(shown.page);
            AgentForm* form = shown.page->form();
            ASSERT_NE(form, nullptr);
            expectFits(form->scrollArea());
            if (!pictured) continue;
            const std::string picture = "adwaita-dark-agents-form-" + std::to_string(width);
            look(shown.page.get(), picture + "-top", size);
            // Scrolls to the form's bottom for its second picture.
            form->scrollArea()->verticalScrollBar()->setValue(form->scrollArea()->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
            look(shown.page.get(), picture + "-bottom", size);
        }
    }
}

TEST_F(PagesScreenshots, AgentPageGateSpinnerAndSwitchedOff)
{
    {
        // A store that is not owned and has no account lands the page on its gate.
        auto store = sessionStore(false, std::nullopt, std::nullopt);
        store->openSetup();
        auto page = window(std::make_unique<AgentSetupView>(store), kGateSize);
        ASSERT_EQ(page->content(), AgentPageContent::gate);
        const QImage shot = look(page.get(), "agents-gate", kGateSize);
        EXPECT_TRUE(accentIn(shot, page.get(), page->gate()->openInBrowserButton()));
        EXPECT_TRUE(page->gate()->signInButton()->isVisible());
    }
    {
        // Holding the agents request keeps the setup loading, so the spinner shows; the wait
        // confirms the request reached the site before the picture.
        site.hold("GET", "/api/agents");
        auto store = sessionStore(true, std::nullopt, std::string("ana@mail.example"));
        store->openSetup();
        auto page = window(std::make_unique<AgentSetupView>(store), kNoticeSize);
        ASSERT_TRUE(FakeSite::waitUntil([&] { return !site.held("GET", "/api/agents").empty(); }));
        ASSERT_EQ(page->content(), AgentPageContent::spinner);
        const QImage shot = look(page.get(), "agents-spinner", kNoticeSize);
        QWidget* spinner = page->spinner();
        // The spinner is drawn in the accent; its wide tolerance allows for the antialiased arc.
        EXPECT_TRUE(test::containsColour(shot, QRect(spinner->mapTo(page.get(), QPoint(0, 0)), spinner->size()),
                                         Color::teal(page->palette()), 40));
        // An answer with the feature switched off turns the page to its switched-off notice.
        site.release(site.held("GET", "/api/agents").front().id, Reply::json(R"({"on":false})"));
        ASSERT_TRUE(FakeSite::waitUntil([&] { return page->content() == AgentPageContent::switchedOff; }));
        look(page.get(), "agents-switched-off", kNoticeSize);
    }
}

TEST_F(PagesScreenshots, AgentFormWithWrappedChipsOpenServersAndAnError)
{
    // Designing fails with a 503 so the form shows its error line.
    site.respond("POST", "/api/agents/design", [](const FakeSite::Request&) {
        return Reply::text(503, "Designing is busy right now. Try again in a minute.");
    });
    Shown<AgentSetupView> shown = signedInAgentSetup(kFormSize);
    ASSERT_TRUE(shown.page);
    const std::shared_ptr<SessionStore>& store = shown.store;
    std::unique_ptr<AgentSetupView>& page = shown.page;
    AgentForm* form = page->form();
    ASSERT_NE(form, nullptr);

    // A chip from the second row fills the draft.
    FlowChips* chips = form->starters()->chips();
    // Eleven frames are the nine starters plus the two library agents; the last frame sitting
    // below y 0 proves the wrap.
    const FlowArrangement rows = chips->flow()->arrange(chips->width());
    ASSERT_EQ(rows.frames.size(), 11u);
    EXPECT_GT(rows.frames.back().y(), 0) << "the chips wrap onto a second row";
    // The last chip is the second library agent, so it fills the draft's name.
    QTest::mouseClick(chips->chips().back(), Qt::LeftButton);
    ASSERT_EQ(store->draft().name, "Harbour rules");

    // Two servers opened, with tools picked from both.
    ToolsBlock* tools = form->tools();
    for (const char* id : {"tracker", "drive"}) {
        ServerPicker* picker = tools->picker(id);
        ASSERT_NE(picker, nullptr) << id;
        scrollTo(form->scrollArea(), picker);
        // The arrow opens the server's tool list; processing events lets its boxes lay out before
        // they are scrolled to.
        QTest::mouseClick(picker->disclosure()->arrow(), Qt::LeftButton);
        QCoreApplication::processEvents();
        scrollTo(form->scrollArea(), picker->toolBoxes().front());
        // Clicked six pixels in, on the box, since a check box takes clicks only on its box and
        // title.
        QTest::mouseClick(picker->toolBoxes().front(), Qt::LeftButton, {},
                          QPoint(6, picker->toolBoxes().front()->height() / 2));
    }
    // One tool from each server gives the draft one connected entry per server.
    EXPECT_EQ(store->draft().connected.size(), 2u);
    for (ServerPicker* picker : tools->pickers())
        for (RichText* label : picker->toolLabels())
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "a tool's text is never cut";
    EXPECT_EQ(tools->picker("tracker")->countLabel()->text(), QStringLiteral("1 chosen"));

    store->setDescribe("keep the harbour's rules in view");
    store->designAgent();
    // Waits for the 503 to come back as the setup's error.
    ASSERT_TRUE(FakeSite::waitUntil([&] { return !store->setupError().empty(); }));
    QCoreApplication::processEvents();

    form->scrollArea()->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    QImage shot = look(page.get(), "agents-form-top", kFormSize);
    // The accent in the top picture comes from the chips.
    EXPECT_TRUE(test::containsColour(shot, shot.rect(), Color::teal(page->palette()), 4)) << "the chips";

    form->scrollArea()->verticalScrollBar()->setValue(form->scrollArea()->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    shot = look(page.get(), "agents-form-bottom", kFormSize);
    EXPECT_TRUE(form->errorLine()->isVisible());
    EXPECT_TRUE(test::containsColour(shot, shot.rect(), Color::red(), 30)) << "the error line";
    // After the failed design the add button stays enabled and in the accent.
    EXPECT_TRUE(form->addButton()->isEnabled());
    EXPECT_TRUE(accentIn(shot, page.get(), form->addButton()));
}
