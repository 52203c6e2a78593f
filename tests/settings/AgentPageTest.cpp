// The agent setup page over a store on the fake HTTP client, driven as a person would.
#include "PagesFixture.h"
#include "settings/agents/AgentForm.h"
#include "settings/agents/AgentGate.h"
#include "settings/agents/AgentSetupView.h"
#include "settings/agents/DescribeBlock.h"
#include "settings/agents/FieldsBlock.h"
#include "settings/agents/InSessionBlock.h"
#include "settings/agents/ServerPicker.h"
#include "settings/agents/StartersBlock.h"
#include "settings/agents/ToolsBlock.h"
#include "settings/controls/BoundCheckBox.h"
#include "settings/controls/ChoiceBox.h"
#include "settings/controls/Disclosure.h"
#include "settings/controls/FlowChips.h"
#include "settings/controls/RichText.h"
#include "settings/controls/SegmentedChoice.h"
#include "settings/controls/SyncedText.h"
#include "views/look/FlowLayout.h"
#include "views/look/PillButton.h"
#include "views/look/ViewStyle.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;

namespace {

// The bounds set the name limit to 12 and the instructions limit to 60, which the field tests
// depend on. One starter and one library entry give two chips. The library entry's model and
// tracker pick show up in the draft after its chip is clicked.
const char* const kSetup =
    R"({"on":true,"perSession":3,"bounds":{"name":12,"instructions":60,"mcpServers":2,"mcpTools":20},)"
    R"("starters":[{"name":"Fact checker","instructions":"Checks the numbers people state.","pace":"often",)"
    R"("web":true}],"library":[{"name":"Minutes","instructions":"Keeps the decisions.","model":"acme/deep",)"
    R"("connected":[{"server":"tracker","tools":["search"]}]}],)"
    R"("models":[{"provider":"Acme","models":[{"spec":"acme/swift","name":"Swift","note":"fast"},)"
    R"({"spec":"acme/deep","name":"Deep","note":"thorough"}]}]})";
// Tracker is connected with one read-only tool whose description has markup, used by the escaping
// check. Drive's "reauth" status is what makes its reauth label show.
const char* const kConnected =
    R"({"servers":[{"id":"tracker","name":"Tracker","status":"connected","tools":[)"
    R"({"name":"search","description":"Finds <b>issues</b> & more","readOnly":true},)"
    R"({"name":"create","description":"Opens an issue","readOnly":false}]},)"
    R"({"id":"drive","name":"Drive","status":"reauth","tools":[{"name":"read","readOnly":true}]}]})";
// The session already holds Tavik plus one other agent, so the title reads "1 of 3, plus Tavik".
const char* const kAgents = R"({"agents":[{"id":"tavik","name":"Tavik"},{"id":"a1","name":"Researcher"}]})";

// The agent page over a session store with the setup read, in a window of its own.
struct AgentPage {
    PagesFixture& f;
    std::unique_ptr<AgentSetupView> view;

    explicit AgentPage(PagesFixture& fixture, bool open = true) : f(fixture)
    {
        f.http->reply("GET", f.site("/api/agents"), answered(kSetup));
        f.http->reply("GET", f.site("/api/me/connected"), answered(kConnected));
        f.http->reply("GET", f.runs("/agents"), answered(kAgents));
        // The default PUT answers with the unchanged list. Tests that add an agent override it
        // with replyFromNow.
        f.http->reply("PUT", f.runs("/agents"), answered(kAgents));
        // Passing false skips loading the setup. The page then falls back to the form with default
        // limits.
        if (open) f.store->openSetup();
        view = std::make_unique<AgentSetupView>(f.store);
        view->resize(720, 720);
        view->show();
        f.settle();
    }
    AgentSetupView* operator->() const { return view.get(); }
    AgentForm* form() const { return view->form(); }
    // form() is null while the gate is shown, so this is only valid on the form.
    FieldsBlock* fields() const { return view->form()->fields(); }
};

AgentDraft draft(const std::string& name, const std::string& instructions)
{
    AgentDraft made;
    made.name = name;
    made.instructions = instructions;
    return made;
}

}  // namespace

TEST(AgentPage, BackDoneAndCancelLeaveWithoutTouchingTheDraft)
{
    auto f = PagesFixture::session(std::string("ana@mail.example"));
    AgentPage page(f);
    const std::vector<std::pair<const char*, QPushButton*>> buttons = {
        {"back", page->backButton()}, {"done", page->doneButton()}, {"cancel", page.form()->cancelButton()}};
    // Each iteration restores the mode, draft and error, then clears the recorded requests. The
    // final emptiness check therefore covers only this button's click.
    for (const auto& [label, button] : buttons) {
        SCOPED_TRACE(label);
        f.store->setMode(SessionStore::Mode::agentSetup);
        f.store->setDraft(draft("Skeptic", "Pushes back on numbers."));
        f.store->setSetupError("The site answered 500.");
        f.http->clearRequests();
        PagesFixture::click(button);
        EXPECT_EQ(f.store->mode(), SessionStore::Mode::normal);
        EXPECT_EQ(f.store->setupError(), "");
        EXPECT_EQ(f.store->draft(), draft("Skeptic", "Pushes back on numbers."));
        EXPECT_TRUE(f.http->requests().empty());
    }
    // Minimize is only reported through the fixture's call counter, not through a mode change.
    PagesFixture::click(page->minimizeButton());
    EXPECT_EQ(f.calls["minimize"], 1);
}

TEST(AgentPage, ContentFollowsTheSessionAndTheSetup)
{
    {
        // With no claim and the second flag false, this matches the gate row of agentPageContent's
        // table.
        auto f = PagesFixture::session(std::string("ana@mail.example"), false, std::nullopt);
        AgentPage page(f);
        EXPECT_EQ(page->content(), AgentPageContent::gate);
        ASSERT_NE(page->gate(), nullptr);
        EXPECT_FALSE(page->gate()->signInButton()->isVisible()) << "signed in: only the page's way";
        PagesFixture::click(page->gate()->openInBrowserButton());
        EXPECT_EQ(f.calls["openBrowser"], 1);
        // The gate never asks for the session's agents.
        EXPECT_EQ(f.count("GET", f.runs("/agents")), 0u);
        // Dropping the account shows the gate's sign-in button without the page being rebuilt.
        f.store->setAccount(std::nullopt);
        EXPECT_TRUE(page->gate()->signInButton()->isVisible());
        PagesFixture::click(page->gate()->signInButton());
        EXPECT_EQ(f.calls["signIn"], 1);
        EXPECT_EQ(page->form(), nullptr) << "the form is never built for the gate";
    }
    {
        auto f = PagesFixture::session(std::string("ana@mail.example"), false, std::string("claim-1"));
        // Holding replies keeps the setup request pending, so the spinner can be observed. The
        // answer given to that pending request is a switched-off setup.
        f.http->holdReplies(true);
        AgentPage page(f);
        EXPECT_EQ(page->content(), AgentPageContent::spinner);
        f.http->answer(answered(R"({"on":false})"));
        f.http->holdReplies(false);
        f.settle();
        EXPECT_EQ(page->content(), AgentPageContent::switchedOff);
        ASSERT_NE(page->switchedOff(), nullptr);
        EXPECT_TRUE(page->switchedOff()->isVisible());
        auto* notice = page->switchedOff()->findChild<QLabel*>();
        ASSERT_NE(notice, nullptr);
        // The notice must show every line, and stay within the view, at each size down to 240×240.
        for (const QSize size : {QSize(720, 720), QSize(360, 240), QSize(240, 240)}) {
            page.view->resize(size);
            f.settle();
            SCOPED_TRACE(size.width());
            EXPECT_GE(notice->height(), notice->heightForWidth(notice->width())) << "every line of the notice shows";
            EXPECT_LE(notice->width(), page.view->width());
        }
    }
    {
        auto f = PagesFixture::session(std::string("ana@mail.example"), false, std::string("claim-1"));
        AgentPage page(f, false);
        EXPECT_EQ(page->content(), AgentPageContent::form) << "no setup and no load: the form with defaults";
        // The counter's 1500 is the default instructions limit, because no setup was loaded.
        EXPECT_EQ(page.fields()->counter()->text(), QStringLiteral("0 / 1500"));
    }
}

TEST(AgentPage, SessionAgentsAndTheirRemoval)
{
    auto f = PagesFixture::session(std::string("ana@mail.example"));
    AgentPage page(f);
    InSessionBlock* agents = page.form()->inSession();
    ASSERT_TRUE(agents->isVisible());
    EXPECT_EQ(agents->title()->text(), QStringLiteral("In this session (1 of 3, plus Tavik)"));
    ASSERT_NE(agents->row("tavik"), nullptr) << "the assistant has a row too";
    QWidget* researcher = agents->row("a1");
    ASSERT_NE(researcher, nullptr);

    f.http->holdReplies(true);
    // Replies are held, so the state while the save is in flight can be inspected.
    PagesFixture::click(agents->removeButton("a1"));
    // The PUT body is sent as soon as the click happens. It is the current list minus a1.
    EXPECT_EQ(f.sentBody("PUT", f.runs("/agents")), (Json::Value{{"agents", {{{"id", "tavik"}, {"name", "Tavik"}}}}}));
    // While one save is in flight, the other remove buttons and the add button are disabled, and
    // the add button reads "Adding…".
    EXPECT_FALSE(agents->removeButton("tavik")->isEnabled()) << "one save at a time";
    EXPECT_FALSE(page.form()->addButton()->isEnabled());
    EXPECT_EQ(page.form()->addButton()->text(), QStringLiteral("Adding…"));
    f.http->answer(answered(R"({"agents":[{"id":"tavik","name":"Tavik"}]})"));
    f.http->holdReplies(false);
    f.settle();
    // The row disappears only after the reply arrives.
    EXPECT_EQ(agents->row("a1"), nullptr);
    EXPECT_EQ(agents->title()->text(), QStringLiteral("In this session (0 of 3, plus Tavik)"));
    EXPECT_TRUE(agents->removeButton("tavik")->isEnabled());
    EXPECT_EQ(f.store->mode(), SessionStore::Mode::agentSetup) << "removing keeps the page";
}

TEST(AgentPage, ChipsFillTheWholeDraft)
{
    auto f = PagesFixture::session(std::string("ana@mail.example"));
    AgentPage page(f);
    FlowChips* chips = page.form()->starters()->chips();
    const std::vector<PillButton*> buttons = chips->chips();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[1]->findChild<QLabel*>()->text(), QStringLiteral("★ Minutes"));
    EXPECT_FALSE(page.form()->starters()->noneOffered()->isVisible());
    EXPECT_FALSE(page.form()->starters()->signInToKeep()->isVisible());

    // A click beside the title, still inside the capsule, picks it.
    QTest::mouseClick(buttons[1], Qt::LeftButton, {}, QPoint(3, buttons[1]->height() / 2));
    f.settle();
    const AgentDraft& picked = f.store->draft();
    EXPECT_EQ(picked.name, "Minutes");
    EXPECT_EQ(picked.model, "acme/deep");
    EXPECT_EQ(picked.connected, (std::vector<ConnPick>{{"tracker", {"search"}}}));
    EXPECT_EQ(page.fields()->nameField()->text(), QStringLiteral("Minutes"));
    EXPECT_EQ(page.fields()->modelPicker()->currentText(), QStringLiteral("Acme \u203A Deep \u2014 thorough"));
    // Minutes sets no pace, so the picked draft's pace shows at index 1.
    EXPECT_EQ(page.fields()->pacePicker()->selected(), 1) << "now and then";
    // The chip's tracker pick reaches the tools block, not only the draft.
    EXPECT_EQ(page.form()->tools()->picker("tracker")->countLabel()->text(), QStringLiteral("1 chosen"));

    // A chip wider than the row keeps its size and the next one wraps below it.
    const FlowArrangement narrow = chips->flow()->arrange(40);
    EXPECT_EQ(narrow.frames.size(), 2u);
    EXPECT_EQ(narrow.frames[1].x(), 0);
    EXPECT_GT(narrow.frames[1].y(), 0);
    // sizeHint must equal the arrangement at the unproposed width, so that layouts asking for a
    // hint get the same geometry.
    EXPECT_EQ(chips->flow()->sizeHint(), chips->flow()->arrange(FlowLayout::kUnproposedWidth).size);
}

TEST(AgentPage, FieldsWriteTheDraftHeldToTheLimits)
{
    auto f = PagesFixture::session(std::string("ana@mail.example"));
    AgentPage page(f);
    SyncedLineEdit* name = page.fields()->nameField();
    name->setFocus();
    // Each keystroke writes the draft, not only on commit.
    QTest::keyClicks(name, "Skeptic");
    EXPECT_EQ(f.store->draft().name, "Skeptic");

    // The site's name limit is 12: typing in the middle of a full name keeps its end.
    QTest::keyClicks(name, "Bold");
    EXPECT_EQ(f.store->draft().name, "SkepticBold");
    name->setCursorPosition(3);
    // Worked example: "SkepticBold" is 11 characters. X fits as the 12th, giving "SkeXpticBold",
    // and Y is dropped. The cursor ends at 4, just after X.
    QTest::keyClicks(name, "XY");
    EXPECT_EQ(name->text(), QStringLiteral("SkeXpticBold"));
    EXPECT_EQ(f.store->draft().name, "SkeXpticBold");
    EXPECT_EQ(name->cursorPosition(), 4);

    // A paste is cut to what fits.
    name->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("An agent name far too long"));
    name->paste();
    // select-all plus paste replaces the text, and only its first 12 characters are kept.
    EXPECT_EQ(f.store->draft().name, "An agent nam");
    EXPECT_EQ(name->text(), QStringLiteral("An agent nam"));

    // Instructions: counted and cut by characters as seen.
    SyncedTextEdit* instructions = page.fields()->instructionsEditor();
    // 80 characters are inserted against the limit of 60. The first 60 (30 e's and 30 x's) are
    // kept, so the counter reads "60 / 60".
    instructions->insertPlainText(QString::fromUtf8(std::string(30, 'e').append(50, 'x').c_str()));
    EXPECT_EQ(f.store->draft().instructions, std::string(30, 'e') + std::string(30, 'x'));
    EXPECT_EQ(page.fields()->counter()->text(), QStringLiteral("60 / 60"));

    // A draft set from elsewhere comes in cut, accents whole.
    const std::string accents = "e\xCC\x81";
    std::string longName;
    // 13 e's with combining accents make 13 characters as seen but 26 code points.
    for (int i = 0; i < 13; ++i) longName += accents;
    f.store->setDraft(draft(longName, "Short text."));
    f.settle();
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += accents;
    // The cut keeps 12 whole accented e's and never splits a mark from its letter. The counter's
    // 11 is the length of "Short text.".
    EXPECT_EQ(f.store->draft().name, twelve);
    EXPECT_EQ(name->text().toStdString(), twelve);
    EXPECT_EQ(page.fields()->counter()->text(), QStringLiteral("11 / 60"));

    // Pace, model and web.
    PagesFixture::click(page.fields()->pacePicker()->segment(2));
    EXPECT_EQ(f.store->draft().pace, "rarely");
    ChoiceBox* model = page.fields()->modelPicker();
    // Four entries: automatic, the Acme heading, Swift and Deep. The heading at row 1 is disabled,
    // so it cannot be picked.
    ASSERT_EQ(model->count(), 4);
    auto* items = qobject_cast<QStandardItemModel*>(model->model());
    EXPECT_FALSE(items->item(1)->isEnabled()) << "the provider's heading";
    model->setCurrentIndex(2);
    // activated is the signal a user's pick sends, and setCurrentIndex does not emit it. The test
    // emits it itself so the pick reaches the draft.
    Q_EMIT model->activated(2);
    EXPECT_EQ(f.store->draft().model, "acme/swift");
    PagesFixture::click(page.fields()->webSwitch());
    EXPECT_TRUE(f.store->draft().web);

    // A pace and a model that match no entry show no selection.
    AgentDraft odd = f.store->draft();
    odd.pace = "sometimes";
    odd.model = "gone/model";
    f.store->setDraft(odd);
    EXPECT_EQ(page.fields()->pacePicker()->selected(), -1);
    EXPECT_EQ(model->selected(), -1);
    // Besides selected() being -1, no segment is left checked either.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(page.fields()->pacePicker()->segment(i)->isChecked());
}

TEST(AgentPage, ToolsTickIntoTheDraftWithoutRebuildingPickers)
{
    auto f = PagesFixture::session(std::string("ana@mail.example"));
    AgentPage page(f);
    ToolsBlock* tools = page.form()->tools();
    ServerPicker* tracker = tools->picker("tracker");
    ServerPicker* drive = tools->picker("drive");
    ASSERT_TRUE(tracker && drive);
    EXPECT_FALSE(tracker->disclosure()->isOpen());
    // A picker's content is built lazily, so a closed picker has none until its first opening.
    EXPECT_EQ(tracker->disclosure()->content(), nullptr) << "built when first opened";
    EXPECT_TRUE(drive->reauthLabel()->isVisible());
    EXPECT_FALSE(tracker->reauthLabel()->isVisible());
    EXPECT_EQ(tools->note()->text(),
              QStringLiteral("Anyone in the meeting can ask it to use these. Up to 2 servers and 20 tools per agent. "
                             "Each card says what was done."));

    PagesFixture::click(tracker->disclosure()->arrow());
    ASSERT_TRUE(tracker->disclosure()->isOpen());
    ASSERT_EQ(tracker->toolBoxes().size(), 2u);
    // Tool descriptions are escaped in the label HTML, so the markup from kConnected shows as
    // text.
    EXPECT_TRUE(tracker->toolLabels()[0]->html().contains("Finds &lt;b&gt;issues&lt;/b&gt; &amp; more"));

    // A click on a tool's label ticks its box.
    PagesFixture::click(tracker->toolLabels()[1]);
    PagesFixture::click(tracker->toolBoxes()[0]);
    EXPECT_EQ(f.store->draft().connected, (std::vector<ConnPick>{{"tracker", {"create", "search"}}}));
    EXPECT_EQ(tracker->countLabel()->text(), QStringLiteral("2 chosen"));
    // The same picker pointers survive the ticking, which shows that a tick does not rebuild the
    // block.
    EXPECT_EQ(tools->picker("tracker"), tracker);
    EXPECT_EQ(tools->picker("drive"), drive);

    PagesFixture::click(tracker->toolBoxes()[0]);
    PagesFixture::click(tracker->toolBoxes()[1]);
    // Unticking every tool removes the server from connected entirely instead of leaving an empty
    // entry. The count label is hidden once nothing is chosen.
    EXPECT_TRUE(f.store->draft().connected.empty());
    EXPECT_FALSE(tracker->countLabel()->isVisible());

    // Without an account the pickers give way to a sign-in text, whatever is connected.
    f.store->setAccount(std::nullopt);
    EXPECT_TRUE(tools->signInText()->isVisible());
    EXPECT_FALSE(tracker->isVisible());
}

TEST(AgentPage, ReturnAddsExceptInTheDescriptionAndTheInstructions)
{
    auto f = PagesFixture::session(std::string("ana@mail.example"));
    AgentPage page(f);
    f.http->reply("POST", f.site("/api/agents/design"),
                  answered(R"({"agent":{"name":"Designed","instructions":"Pushes back on numbers."}})"));
    // replyFromNow overrides the constructor's PUT reply with a list that includes the new agent.
    f.http->replyFromNow("PUT", f.runs("/agents"),
                         answered(R"({"agents":[{"id":"tavik","name":"Tavik"},{"id":"a1","name":"Researcher"},)"
                                  R"({"id":"a2","name":"Designed"}]})"));

    // With the empty draft the problem is "Give it a name.". That text becomes the disabled add
    // button's tooltip. look is used only as the failure message.
    AddButtonLook look = addButtonLook(false, f.store->draftProblem());
    EXPECT_FALSE(page.form()->addButton()->isEnabled());
    EXPECT_TRUE(page.form()->addButton()->toolTip().contains("Give it a name.")) << look.tooltip;

    SyncedLineEdit* describe = page.form()->describe()->field();
    // The design button stays disabled until the description is long enough.
    EXPECT_FALSE(page.form()->describe()->designButton()->isEnabled());
    describe->setFocus();
    QTest::keyClicks(describe, "push back on numbers");
    EXPECT_TRUE(page.form()->describe()->designButton()->isEnabled());
    QTest::keyClick(describe, Qt::Key_Return);
    f.settle();
    EXPECT_EQ(f.count("POST", f.site("/api/agents/design")), 1u);
    EXPECT_EQ(f.count("PUT", f.runs("/agents")), 0u) << "Return in the description designs only";
    // The design reply replaces the draft, and its name clears the problem. The tooltip therefore
    // returns to the default text, wrapped by ViewStyle::tooltipText.
    EXPECT_EQ(f.store->draft().name, "Designed");
    EXPECT_EQ(page.form()->addButton()->toolTip().toStdString(),
              ViewStyle::tooltipText("Starts working on the conversation from now on").toStdString());

    SyncedTextEdit* instructions = page.fields()->instructionsEditor();
    instructions->setFocus();
    instructions->moveCursor(QTextCursor::End);
    QTest::keyClick(instructions, Qt::Key_Return);
    // Return in the instructions inserts a newline instead of adding the agent.
    EXPECT_EQ(f.store->draft().instructions, "Pushes back on numbers.\n");
    EXPECT_EQ(f.count("PUT", f.runs("/agents")), 0u);

    page.fields()->nameField()->setFocus();
    QTest::keyClick(page.fields()->nameField(), Qt::Key_Return);
    EXPECT_EQ(f.count("PUT", f.runs("/agents")), 1u);
    const Json::Value sent = f.sentBody("PUT", f.runs("/agents"));
    // The PUT carries the whole session list with the new agent appended last.
    ASSERT_EQ(sent["agents"].size(), 3u);
    EXPECT_EQ(sent["agents"][2]["name"], "Designed");
    f.settle();
    // A successful add leaves the page.
    EXPECT_EQ(f.store->mode(), SessionStore::Mode::normal);
}

TEST(AgentPage, FailuresShowInRedAndKeepWhatWasTyped)
{
    auto f = PagesFixture::session(std::string("ana@mail.example"));
    AgentPage page(f);
    f.store->setDraft(draft("Skeptic", "Pushes back on numbers."));
    // The error body's text is what the error line shows.
    f.http->replyFromNow("PUT", f.runs("/agents"), answered("The session has ended.", 409));
    PagesFixture::click(page.form()->addButton());
    f.settle();
    EXPECT_TRUE(page.form()->errorLine()->isVisible());
    EXPECT_EQ(page.form()->errorLine()->text(), QStringLiteral("The session has ended."));
    // A failed add leaves the draft, the fields and the mode unchanged, so nothing typed is lost.
    EXPECT_EQ(f.store->draft(), draft("Skeptic", "Pushes back on numbers."));
    EXPECT_EQ(page.fields()->nameField()->text(), QStringLiteral("Skeptic"));
    EXPECT_EQ(f.store->mode(), SessionStore::Mode::agentSetup);

    f.http->reply("POST", f.site("/api/agents/design"), answered("Designing is busy.", 503));
    f.store->setDescribe("push back on numbers");
    PagesFixture::click(page.form()->describe()->designButton());
    f.settle();
    EXPECT_EQ(page.form()->errorLine()->text(), QStringLiteral("Designing is busy."));
    EXPECT_EQ(page.form()->describe()->field()->text(), QStringLiteral("push back on numbers"));
    // A failed design keeps the description and leaves the draft untouched.
    EXPECT_EQ(f.store->draft().name, "Skeptic");
}

TEST(AgentPage, SignedOutFormOffersSignIn)
{
    // Signed out but claimed, the page still shows the form. Each block then offers sign-in in
    // place of its signed-in controls.
    auto f = PagesFixture::session(std::nullopt, false, std::string("claim-1"));
    AgentPage page(f);
    ASSERT_EQ(page->content(), AgentPageContent::form);
    EXPECT_TRUE(page.form()->starters()->signInToKeep()->isVisible());
    EXPECT_TRUE(page.form()->describe()->signedOutRow()->isVisible());
    EXPECT_FALSE(page.form()->describe()->fieldRow()->isVisible());
    EXPECT_TRUE(page.form()->tools()->signInText()->isVisible());
    PagesFixture::click(page.form()->describe()->signInButton());
    EXPECT_EQ(f.calls["signIn"], 1);
}
