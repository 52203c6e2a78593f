// The settings page over a store on the fake HTTP client: each control reaches the store's real
// entry points, and what the store holds comes back into the controls.
#include "PagesFixture.h"
#include "settings/controls/BoundCheckBox.h"
#include "settings/controls/ChoiceBox.h"
#include "settings/controls/SyncedText.h"
#include "settings/page/AfterMeetingSection.h"
#include "settings/page/RouterSection.h"
#include "settings/page/SettingsBlocks.h"
#include "settings/page/SettingsView.h"
#include "settings/page/TavikSection.h"
#include "views/column/ToastOverlay.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;

namespace {

// A settings page shown in a window of its own, its account sections loaded.
struct ShownPage {
    // The fixture holds the store and the fake HTTP client this view works with, so it must
    // outlive the page.
    PagesFixture& fixture;
    std::unique_ptr<SettingsView> view;

    // The account reply is queued before the view is built because showing the page reads the
    // account records; settle then lets those replies arrive. Passing false leaves the reads with
    // no queued reply.
    explicit ShownPage(PagesFixture& f, bool answerAccount = true) : fixture(f)
    {
        if (answerAccount) f.http->reply("GET", f.me(), answered(kAccountReply));
        view = std::make_unique<SettingsView>(f.store, 30);
        // A fixed size gives the layout checks, such as eliding and toast wrapping, the same
        // starting width.
        view->resize(380, 900);
        view->show();
        f.settle();
    }
    // Lets tests write page->x() to reach the view's accessors directly.
    SettingsView* operator->() const { return view.get(); }
};

// Opens a picker's entry as a person does: the row is activated.
void choose(ChoiceBox* box, int row)
{
    // Setting the index in code is not taken as a person's choice, so activated is emitted by hand
    // with the same row.
    box->setCurrentIndex(row);
    Q_EMIT box->activated(row);
}

}  // namespace

// There are two kinds of switch. The four app switches tell the app at once and send nothing. The
// two keep switches send a PUT to the recording record and tell the app only after the site has
// answered.
TEST(SettingsPage, SwitchesGoToTheStoreOrTheApp)
{
    const struct {
        Pref pref;
        bool keep;
    } cases[] = {{Pref::login, false},      {Pref::autoRecord, false}, {Pref::showWindow, false},
                 {Pref::keyScreens, false}, {Pref::keepAudio, true},   {Pref::keepVideo, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.pref));
        // A fresh fixture per case, so the call and request counts start from zero.
        auto f = PagesFixture::idle(std::string("ana@mail.example"));
        // Every later PUT to the recording record is answered with an empty object.
        f.http->replyFromNow("PUT", f.me("/recording"), answered("{}"));
        const PrefBinding binding = SettingsView::on(f.store, c.pref);
        const bool before = binding.get();
        // The app sees the change only after the page has shown it.
        f.store->onPref = [&](Pref pref, bool on) {
            f.prefCalls.emplace_back(pref, on);
            // Checks that the store already holds the new value when the app is told.
            EXPECT_EQ(f.store->prefs().get(pref), on);
        };
        binding.set(!before);
        EXPECT_EQ(binding.get(), !before) << "shown at once";
        // Before settling, the app switches show one app call and no request, and the keep
        // switches show one request and no app call.
        EXPECT_EQ(f.prefCalls.size(), c.keep ? 0u : 1u);
        EXPECT_EQ(f.count("PUT", f.me("/recording")), c.keep ? 1u : 0u);
        f.settle();
        ASSERT_EQ(f.prefCalls.size(), 1u) << "the keep switches tell the app once the site took them";
        EXPECT_EQ(f.prefCalls[0], std::make_pair(c.pref, !before));
        if (c.keep) {
            const Json::Value body = f.sentBody("PUT", f.me("/recording"));
            // The body has one key, audio or video after the switch, carrying the new state.
            EXPECT_EQ(body, (Json::Value{{c.pref == Pref::keepAudio ? "audio" : "video", !before}}));
        }
    }
}

TEST(SettingsPage, ARefusedKeepSwitchFlipsBackWithTheSitesText)
{
    auto f = PagesFixture::idle(std::string("ana@mail.example"));
    ShownPage page(f);
    f.http->replyFromNow("PUT", f.me("/recording"), answered("Recording is not in your plan.", 403));
    BoundCheckBox* video = page->keepBlock()->video();
    ASSERT_TRUE(video->isVisible());
    PagesFixture::click(video);
    EXPECT_TRUE(video->isChecked());
    f.settle();
    EXPECT_FALSE(video->isChecked());
    EXPECT_EQ(page->toast()->text(), QStringLiteral("Recording is not in your plan."));
    EXPECT_TRUE(f.prefCalls.empty());
}

TEST(SettingsPage, ButtonsCallTheirCallbacks)
{
    // Starts from a session so the back button has somewhere to go. The three prefs set below make
    // the notes-bot, screen and accessibility buttons appear.
    auto f = PagesFixture::session(std::string("ana@mail.example"));
    Prefs prefs = f.store->prefs();
    prefs.voiceAgents = true;
    prefs.needsScreenPermission = true;
    prefs.needsAccessibility = true;
    f.store->setPrefs(prefs);
    f.store->setShowSettings(true);
    ShownPage page(f);

    // The recording state is set before each click so each button meets the state it is expected
    // to act in.
    f.store->setRecording(SessionStore::Rec::ended);
    PagesFixture::click(page->startBlock()->startButton());
    f.store->setRecording(SessionStore::Rec::recording);
    PagesFixture::click(page->startBlock()->pauseButton());
    PagesFixture::click(page->startBlock()->stopButton());
    PagesFixture::click(page->accountBlock()->signOutButton());
    EXPECT_EQ(f.calls["start"], 1);
    EXPECT_EQ(f.calls["pause"], 1);
    EXPECT_EQ(f.calls["stop"], 1);
    EXPECT_EQ(f.calls["signOut"], 1);

    // Each of these buttons is expected to add one menu action, in the order clicked.
    for (QPushButton* button : {page->accountBlock()->notesBotButton(), page->recordingBlock()->screenButton(),
                                page->recordingBlock()->accessibilityButton(), page->aboutBlock()->openSiteButton(),
                                page->aboutBlock()->latestButton(), page->aboutBlock()->aboutButton()})
        PagesFixture::click(button);
    EXPECT_EQ(f.menuActions, (std::vector<MenuAction>{MenuAction::voiceAgent, MenuAction::screenSettings,
                                                      MenuAction::accessibilitySettings, MenuAction::openSite,
                                                      MenuAction::latest, MenuAction::about}));

    PagesFixture::click(page->minimizeButton());
    EXPECT_EQ(f.calls["minimize"], 1);
    // Back is expected to clear the store's settings flag rather than count a call.
    PagesFixture::click(page->backButton());
    EXPECT_FALSE(f.store->showSettings());
}

TEST(SettingsPage, WhatTheStoreHoldsShows)
{
    // With no account, the back button is hidden, the account block offers only sign-in, and no
    // account section is visible or read.
    auto f = PagesFixture::idle(std::nullopt);
    ShownPage page(f);
    EXPECT_FALSE(page->backButton()->isVisible()) << "the idle window has no session to go back to";
    EXPECT_FALSE(page->backSpacer()->isVisible());
    EXPECT_EQ(page->accountBlock()->accountRow()->title(), QStringLiteral("Not signed in"));
    EXPECT_TRUE(page->accountBlock()->signInButton()->isVisible());
    PagesFixture::click(page->accountBlock()->signInButton());
    EXPECT_EQ(f.calls["signIn"], 1);
    EXPECT_FALSE(page->keepBlock()->isVisible());
    EXPECT_FALSE(page->afterMeeting()->isVisible()) << "no account, no record";
    EXPECT_FALSE(page->tavik()->isVisible());
    EXPECT_FALSE(page->router()->isVisible());
    EXPECT_EQ(f.count("GET", f.me()), 0u) << "nothing to read without an account";

    // Prefs set on the store show on the page without showing it again.
    Prefs prefs = f.store->prefs();
    prefs.starting = true;
    prefs.note = "The last session ended: the site stopped answering.";
    prefs.version = "0.1.0 (7)";
    f.store->setPrefs(prefs);
    EXPECT_EQ(page->startBlock()->startButton()->text(), QStringLiteral("Starting…"));
    EXPECT_FALSE(page->startBlock()->startButton()->isEnabled());
    EXPECT_TRUE(page->startBlock()->note()->isVisible());
    EXPECT_EQ(page->aboutBlock()->version()->text(), QStringLiteral("0.1.0 (7)"));

    // Signing in reads the three records, and their sections appear.
    f.http->reply("GET", f.me(), answered(kAccountReply));
    f.store->setAccount(std::string("ana@mail.example"));
    f.settle();
    EXPECT_EQ(f.count("GET", f.me()), 3u);
    EXPECT_EQ(page->accountBlock()->accountRow()->title(), QStringLiteral("Signed in as ana@mail.example"));
    EXPECT_TRUE(page->keepBlock()->isVisible());
    EXPECT_TRUE(page->afterMeeting()->isVisible());
    EXPECT_TRUE(page->tavik()->isVisible());
    EXPECT_TRUE(page->router()->isVisible());

    // Each time the page comes into view it reads them again.
    page->hide();
    page->show();
    f.settle();
    // Hiding and showing again adds three reads, one per record, to the three from signing in.
    EXPECT_EQ(f.count("GET", f.me()), 6u);
}

TEST(SettingsPage, TheToastStandsBelowTheTopAndChangesNothingElse)
{
    auto f = PagesFixture::idle(std::string("ana@mail.example"));
    ShownPage page(f);
    ChoiceBox* pace = page->router()->picker();
    const int fills = pace->fillCount();
    f.store->flash("Saved.");
    EXPECT_EQ(page->toast()->text(), QStringLiteral("Saved."));
    EXPECT_EQ(page->toast()->y(), SettingsView::kToastOffset);
    EXPECT_TRUE(page->toast()->isVisible());
    EXPECT_EQ(pace->fillCount(), fills);
    EXPECT_EQ(f.count("GET", f.me()), 3u) << "a toast reads nothing again";
}

TEST(SettingsPage, ALongToastWrapsWithinThePage)
{
    auto f = PagesFixture::idle(std::string("ana@mail.example"));
    ShownPage page(f);
    const QString text = QStringLiteral("Saved. Sessions check every 20 seconds, running ones included.");
    f.store->flash(text.toStdString());
    // Delivers posted events first so the toast's layout is applied before its geometry is read.
    QCoreApplication::sendPostedEvents();
    const QRect toast = page->toast()->geometry();
    EXPECT_GE(toast.left(), 0);
    EXPECT_LE(toast.right(), page->width() - 1) << "the toast stays on the page";
    const QLabel* label = page->toast()->label();
    // Measures the text word-wrapped at the label's own width inside a tall rectangle; the label
    // must be at least that tall for no line to be cut.
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap, text);
    EXPECT_LE(needed.height(), label->height()) << "every word shows";
    EXPECT_LE(label->geometry().right(), toast.width() - 1);
}

TEST(SettingsPage, EverySwitchHasTheSameFont)
{
    auto f = PagesFixture::idle(std::string("ana@mail.example"));
    ShownPage page(f);
    const QList<BoundCheckBox*> switches = page->findChildren<BoundCheckBox*>();
    // At least five switches must be found so the loop checks something. Each is compared with the
    // key-screens switch by point size and weight.
    ASSERT_GE(switches.size(), 5);
    const QFont first = page->recordingBlock()->keyScreens()->font();
    for (BoundCheckBox* box : switches) {
        SCOPED_TRACE(box->text().toStdString());
        EXPECT_EQ(box->font().pointSizeF(), first.pointSizeF());
        EXPECT_EQ(box->font().weight(), first.weight());
    }
}

TEST(ChoiceBox, AValueTooWideEndsInAnEllipsis)
{
    auto f = PagesFixture::idle(std::string("ana@mail.example"));
    ShownPage page(f);
    ChoiceBox* tools = page->tavik()->toolsPicker();
    ASSERT_TRUE(tools->isVisible());
    ASSERT_EQ(tools->currentText(), QStringLiteral("Me and the people I name"));
    page.view->resize(380, 900);
    f.settle();
    EXPECT_EQ(tools->shownText(), tools->currentText())
        << "whole at the window's width: the picker goes under its title";

    // A page too narrow for its longest value even on a line of its own.
    TavikPrefs prefs = *f.store->tavik();
    // The longest tools label is set through the store, so the picker's text changes without a
    // click.
    prefs.callTools = "nobody";
    f.store->setTavik(prefs);
    const QString value = tools->currentText();
    ASSERT_EQ(value, QStringLiteral("Nobody: only the tools I give Tavik in a session"));
    page.view->resize(240, 900);
    f.settle();
    const QString shown = tools->shownText();
    ASSERT_NE(shown, value);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(value.startsWith(shown.chopped(1)));

    // And the box draws it so: as a box whose value is that very text.
    QWidget holder;
    // A second box whose only label is the elided text, with the same font and size, must draw
    // pixel for pixel the same. This shows the elision is what gets painted, not only what
    // shownText reports.
    auto* same = new ChoiceBox(&holder);
    same->setLabels({shown.toStdString()});
    same->setSelected(0);
    same->setFont(tools->font());
    same->resize(tools->size());
    holder.show();
    EXPECT_EQ(same->shownText(), shown);
    EXPECT_EQ(tools->grab().toImage(), same->grab().toImage());

    page.view->resize(900, 900);
    f.settle();
    EXPECT_EQ(tools->shownText(), value) << "whole where it fits";
}

TEST(AfterMeetingSection, ControlsSendTheirBodies)
{
    auto f = PagesFixture::idle(std::string("ana@mail.example"));
    ShownPage page(f);
    AfterMeetingSection* section = page->afterMeeting();
    ASSERT_TRUE(section->slackForm()->isVisible());
    EXPECT_EQ(section->serverPicker()->currentText(), QStringLiteral("Harbour team")) << "the first server";
    EXPECT_FALSE(section->saveButton()->isEnabled());
    EXPECT_FALSE(section->removeButton()->isVisible());

    // The e-mail switch shows the record until the site answers.
    f.http->holdReplies(true);
    PagesFixture::click(section->emailSwitch());
    // With replies held, the PUT is recorded but not answered, so the switch still shows the
    // record's false.
    EXPECT_FALSE(section->emailSwitch()->isChecked());
    EXPECT_EQ(f.sentBody("PUT", f.me("/after-meeting")), (Json::Value{{"emailGuests", true}}));
    f.http->answer(answered(R"({"afterMeeting":{"emailGuests":true,"slack":null}})"));
    f.http->holdReplies(false);
    f.settle();
    EXPECT_TRUE(section->emailSwitch()->isChecked());
    EXPECT_EQ(section->serverPicker()->count(), 2) << "the servers stay when the answer lists none";

    choose(section->serverPicker(), 1);
    QTest::keyClicks(section->channelField(), "  C0123 ");
    QTest::keyClicks(section->nameField(), " notes ");
    // Blanks typed around the channel still enable save.
    EXPECT_TRUE(section->saveButton()->isEnabled());
    f.http->replyFromNow("PUT", f.me("/after-meeting"),
                         answered(R"({"afterMeeting":{"emailGuests":true,)"
                                  R"("slack":{"serverId":"T02","channel":"C0123","channelName":" notes "}}})"));
    PagesFixture::click(section->saveButton());
    // The body carries the second server's id, the channel trimmed and the name as typed.
    EXPECT_EQ(f.sentBody("PUT", f.me("/after-meeting")),
              (Json::Value{{"slack", {{"serverId", "T02"}, {"channel", "C0123"}, {"channelName", " notes "}}}}));
    f.settle();
    EXPECT_EQ(section->channelField()->text(), QStringLiteral("C0123")) << "what the site stored";
    ASSERT_TRUE(section->removeButton()->isVisible());

    f.http->replyFromNow("PUT", f.me("/after-meeting"),
                         answered(R"({"afterMeeting":{"emailGuests":true,"slack":null}})"));
    // Removing sends slack as null. Once answered, the fields empty and the picker returns to the
    // first server.
    PagesFixture::click(section->removeButton());
    EXPECT_EQ(Json::compact(f.sentBody("PUT", f.me("/after-meeting"))), R"({"slack":null})");
    f.settle();
    EXPECT_EQ(section->channelField()->text(), QString());
    EXPECT_EQ(section->serverPicker()->currentText(), QStringLiteral("Harbour team"));
    EXPECT_FALSE(section->removeButton()->isVisible());
}

TEST(AfterMeetingSection, SwitchingTheEmailKeepsAChannelBeingTyped)
{
    auto f = PagesFixture::idle(std::string("ana@mail.example"));
    ShownPage page(f);
    AfterMeetingSection* section = page->afterMeeting();
    QTest::keyClicks(section->channelField(), "C0999");
    f.http->replyFromNow("PUT", f.me("/after-meeting"),
                         answered(R"({"afterMeeting":{"emailGuests":true,"slack":null}})"));
    PagesFixture::click(section->emailSwitch());
    f.settle();
    EXPECT_TRUE(section->emailSwitch()->isChecked());
    EXPECT_EQ(section->channelField()->text(), QStringLiteral("C0999"));
    EXPECT_TRUE(section->saveButton()->isEnabled());

    // A refused save re-reads the record: an unchanged one keeps the typing too.
    f.http->replyFromNow("PUT", f.me("/after-meeting"), answered("Slack is down.", 502));
    PagesFixture::click(section->emailSwitch());
    f.settle();
    EXPECT_EQ(page->toast()->text(), QStringLiteral("Slack is down."));
    EXPECT_EQ(section->channelField()->text(), QStringLiteral("C0999"));
    EXPECT_FALSE(section->emailSwitch()->isChecked()) << "the re-read record";
}

TEST(AfterMeetingSection, FilledFromARecordHeldWhenBuilt)
{
    auto f = PagesFixture::idle(std::string("ana@mail.example"));
    f.http->replyFromNow(
        "GET", f.me(),
        answered(R"({"afterMeeting":{"slack":{"serverId":"T01","channel":"C77","channelName":"harbour"},)"
                 R"("slackServers":[{"id":"T01","name":"Harbour team"}],"lastSlackError":{"message":"gone"}}})"));
    f.store->loadAfterMeeting();
    f.settle();
    QWidget window;
    AfterMeetingSection section(f.store, &window);
    EXPECT_EQ(section.channelField()->text(), QStringLiteral("C77"));
    EXPECT_EQ(section.nameField()->text(), QStringLiteral("harbour"));
    EXPECT_EQ(section.lastError()->text(), QStringLiteral("Last post failed: gone"));
}

TEST(RouterSection, APaceShowsOnceTheSiteTookIt)
{
    auto f = PagesFixture::idle(std::string("ana@mail.example"));
    ShownPage page(f);
    ChoiceBox* pace = page->router()->picker();
    EXPECT_EQ(pace->currentText(), QStringLiteral("30 seconds"));
    ASSERT_EQ(pace->count(), 7);
    const int fills = pace->fillCount();

    f.http->holdReplies(true);
    choose(pace, 1);  // 15 seconds
    EXPECT_EQ(f.sentBody("PUT", f.me("/router")), (Json::Value{{"sec", 15}}));
    EXPECT_EQ(pace->currentText(), QStringLiteral("30 seconds")) << "until the site answers";
    // The answer's bounds give the same entries as before, so the picker is not refilled, as
    // fillCount shows.
    f.http->answer(answered(R"({"router":{"sec":15,"minSec":10,"maxSec":120}})"));
    f.http->holdReplies(false);
    f.settle();
    EXPECT_EQ(pace->currentText(), QStringLiteral("15 seconds"));
    EXPECT_EQ(pace->fillCount(), fills) << "the same entries are not filled again";
    EXPECT_EQ(page->toast()->text(), QStringLiteral("Saved. Sessions check every 15 seconds, running ones included."));

    // A 403 shows the reply body as a toast and re-reads the record, whose pace of 30 is selected
    // again.
    f.http->replyFromNow("PUT", f.me("/router"), answered("Not on your plan.", 403));
    choose(pace, 0);
    f.settle();
    EXPECT_EQ(pace->currentText(), QStringLiteral("30 seconds")) << "the re-read pace";
    EXPECT_EQ(page->toast()->text(), QStringLiteral("Not on your plan."));

    // Pace 5 with bounds 10 to 60 gives entries 10, 15, 20, 30, 45, 60 with nothing selected, so
    // index 2 now sends 20.
    f.http->replyFromNow("GET", f.me(), answered(R"({"router":{"sec":5,"minSec":10,"maxSec":60}})"));
    f.store->loadRouter();
    f.settle();
    EXPECT_EQ(pace->selected(), -1) << "a pace outside its bounds selects nothing";
    f.http->replyFromNow("PUT", f.me("/router"), answered(R"({"router":{"sec":20,"minSec":10,"maxSec":60}})"));
    choose(pace, 2);
    EXPECT_EQ(f.sentBody("PUT", f.me("/router")), (Json::Value{{"sec", 20}}));
}

TEST(TavikSection, EachControlSavesItsSetting)
{
    auto f = PagesFixture::idle(std::string("ana@mail.example"));
    ShownPage page(f);
    TavikSection* section = page->tavik();
    ASSERT_TRUE(section->isVisible());
    // Every Tavik path answers each PUT with an empty object, so each control's request completes.
    for (const char* path : {"/tavik", "/tavik-voice", "/tavik-live", "/tavik-call-tools", "/tavik-stop-by",
                             "/tavik-quiet-by", "/tavik-leave-by", "/tavik-avatar"})
        f.http->replyFromNow("PUT", f.me(path), answered("{}"));

    // Each row clicks or chooses once and expects one more PUT to its own path with this body.
    // Switch bodies carry the state after the click, so listens and live start on and voice starts
    // off. Tools index 2 sends everyone with the names the store holds, and camera index 5, HAL,
    // sends hal.
    const struct {
        const char* label;
        std::function<void()> act;
        const char* path;
        Json::Value body;
    } cases[] = {
        {"listens", [&] { PagesFixture::click(section->listensSwitch()); }, "/tavik", {{"on", false}}},
        {"out loud", [&] { PagesFixture::click(section->voiceSwitch()); }, "/tavik-voice", {{"on", true}}},
        {"live voice", [&] { PagesFixture::click(section->liveSwitch()); }, "/tavik-live", {{"on", false}}},
        {"tools",
         [&] { choose(section->toolsPicker(), 2); },
         "/tavik-call-tools",
         {{"who", "everyone"}, {"people", {"Ana", "Bo"}}}},
        {"stop", [&] { choose(section->stopPicker(), 0); }, "/tavik-stop-by", {{"who", "everyone"}}},
        {"quiet", [&] { choose(section->quietPicker(), 1); }, "/tavik-quiet-by", {{"who", "everyone"}}},
        {"leave", [&] { choose(section->leavePicker(), 1); }, "/tavik-leave-by", {{"who", "everyone"}}},
        {"camera", [&] { choose(section->cameraPicker(), 5); }, "/tavik-avatar", {{"style", "hal"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const size_t before = f.count("PUT", f.me(c.path));
        c.act();
        EXPECT_EQ(f.count("PUT", f.me(c.path)), before + 1);
        EXPECT_EQ(f.sentBody("PUT", f.me(c.path)), c.body);
        // Settling between rows lets each reply land before the next control acts.
        f.settle();
    }
}

TEST(TavikSection, ChangesShowAtOnceAndARefusalSpringsBack)
{
    auto f = PagesFixture::idle(std::string("ana@mail.example"));
    ShownPage page(f);
    TavikSection* section = page->tavik();
    ASSERT_TRUE(section->namesRow()->isVisible());
    EXPECT_EQ(section->namesField()->text(), QStringLiteral("Ana, Bo"));
    EXPECT_EQ(section->cameraPicker()->currentText(), QStringLiteral("Storybook Tavik"));
    EXPECT_FALSE(section->sameCallLine()->isVisible());

    // Names typed stay in the store's copy until "Save names".
    section->namesField()->selectAll();
    QTest::keyClicks(section->namesField(), " Cy ,, Dee ");
    // Typing goes into the store's copy exactly as typed, with no request. Saving splits on
    // commas, trims and drops empty pieces, so " Cy ,, Dee " sends Cy and Dee.
    EXPECT_EQ(f.store->tavik()->callPeople, " Cy ,, Dee ");
    EXPECT_EQ(f.count("PUT", f.me("/tavik-call-tools")), 0u);
    f.http->replyFromNow("PUT", f.me("/tavik-call-tools"), answered("{}"));
    PagesFixture::click(section->saveNamesButton());
    EXPECT_EQ(f.sentBody("PUT", f.me("/tavik-call-tools")), (Json::Value{{"who", "named"}, {"people", {"Cy", "Dee"}}}));
    f.settle();

    // "Only me" hides the names at once, before the site answers.
    f.http->holdReplies(true);
    choose(section->toolsPicker(), 0);
    EXPECT_FALSE(section->namesRow()->isVisible());
    EXPECT_EQ(section->toolsPicker()->currentText(), QStringLiteral("Only me"));
    // The refusal shows its body as a toast, and the reload brings back the named setting and its
    // row.
    f.http->answer(answered("Not allowed.", 403));
    f.http->holdReplies(false);
    f.settle();
    EXPECT_EQ(page->toast()->text(), QStringLiteral("Not allowed."));
    EXPECT_TRUE(section->namesRow()->isVisible()) << "the re-read settings";
    EXPECT_EQ(section->toolsPicker()->currentText(), QStringLiteral("Me and the people I name"));

    // A refused switch flips, then flips back after the reload.
    f.http->holdReplies(true);
    // The switch flips at once while the reply is held.
    PagesFixture::click(section->listensSwitch());
    EXPECT_FALSE(section->listensSwitch()->isChecked());
    f.http->answer(answered("No.", 403));
    f.http->holdReplies(false);
    f.settle();
    EXPECT_TRUE(section->listensSwitch()->isChecked());

    // A look the section does not know selects nothing, and a choice still saves.
    f.http->replyFromNow("GET", f.me(),
                         answered(R"({"tavikVoice":true,"tavikAvatar":"pirate","tavikStopBy":"nobody"})"));
    f.store->loadTavik();
    f.settle();
    EXPECT_EQ(section->cameraPicker()->selected(), -1);
    EXPECT_EQ(section->stopPicker()->selected(), -1);
    // The reply has no tools value, so the whole tools group is hidden.
    EXPECT_FALSE(section->toolsGroup()->isVisible());
    f.http->replyFromNow("PUT", f.me("/tavik-avatar"), answered("{}"));
    // Index 0, "A different one each meeting", saves random even though nothing was selected.
    choose(section->cameraPicker(), 0);
    EXPECT_EQ(f.sentBody("PUT", f.me("/tavik-avatar")), (Json::Value{{"style", "random"}}));
}
