// Figures of the settings and agent setup pages, one per line (first run apart, then median and
// worst), each with its goal:
//   the agent page with 20 connected servers of 50 tools each, all closed, built and shown
//   (under 200 ms); one server opened (under 150 ms);
//   a keystroke in the name, and in instructions of 1500 characters (under 5 ms);
//   a tool ticked (under 5 ms), with the number of server pickers made again (0);
//   the settings page with every section built and shown (under 150 ms);
//   a change of the toast on the settings page (under 2 ms).
#include "settings/agents/AgentForm.h"
#include "settings/agents/AgentSetupView.h"
#include "settings/agents/FieldsBlock.h"
#include "settings/agents/ServerPicker.h"
#include "settings/agents/ToolsBlock.h"
#include "settings/controls/BoundCheckBox.h"
#include "settings/controls/Disclosure.h"
#include "settings/controls/SyncedText.h"
#include "settings/page/SettingsView.h"
#include "store/StoreFixture.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace norvex;
using Steady = std::chrono::steady_clock;

namespace {

// Elapsed time on the steady clock, in milliseconds as a double, so sub-millisecond figures keep
// their fractions and wall-clock changes cannot skew them.
double millisSince(Steady::time_point start)
{
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// Takes the samples by value so that sorting leaves the caller's vector untouched; `samples` must
// not be empty, since `front()` is read first.
void printFigure(const char* name, std::vector<double> samples)
{
    std::printf("%s_first_ms %.3f\n", name, samples.front());
    // The first run carries first-time costs, so it is printed apart and then dropped. With 6
    // samples, 5 remain and the median is index 2, the third smallest. A single sample stays and
    // serves as both median and worst.
    if (samples.size() > 1) samples.erase(samples.begin());
    std::sort(samples.begin(), samples.end());
    std::printf("%s_median_ms %.3f\n", name, samples[samples.size() / 2]);
    std::printf("%s_max_ms %.3f\n", name, samples.back());
}

// Lays out and paints what changed, as the event loop would before the next frame.
void settleWidgets(QWidget* window)
{
    // Delivers queued layout requests and deferred updates first. Without this, `repaint` would
    // paint the old layout, and the timing would miss the layout work.
    QCoreApplication::sendPostedEvents();
    // `repaint` paints at once, unlike `update`, which only schedules a paint, so the paint falls
    // inside the timed span.
    window->repaint();
}

// Builds the connected-servers reply with `servers` × `tools` entries (20 × 50 gives 1000 tools).
// Servers 0, 5, 10 and 15 are marked "reauth" and even-numbered tools are read-only, so both
// states appear on the page.
std::string connectedServers(int servers, int tools)
{
    Json::Value list = Json::Value::array();
    for (int s = 0; s < servers; ++s) {
        Json::Value toolList = Json::Value::array();
        for (int t = 0; t < tools; ++t)
            toolList.push_back({{"name", "tool_" + std::to_string(s) + "_" + std::to_string(t)},
                                {"description",
                                 "Finds, reads and changes the records of the project that the "
                                 "meeting names, with the person's rights; tool " +
                                     std::to_string(t)},
                                {"readOnly", t % 2 == 0}});
        list.push_back({{"id", "server" + std::to_string(s)},
                        {"name", "Server " + std::to_string(s)},
                        {"status", s % 5 == 0 ? "reauth" : "connected"},
                        {"tools", toolList}});
    }
    return Json::compact(Json::Value{{"servers", list}});
}

const char* const kSetup =
    R"({"on":true,"perSession":3,"starters":[{"name":"Fact checker"},{"name":"Skeptic"},{"name":"Numbers"}],)"
    R"("library":[{"name":"Minutes"}],"models":[{"provider":"Acme","models":[{"spec":"acme/swift","name":"Swift",)"
    R"("note":"fast"}]}]})";
// The account reply fills the Tavik and after-meeting settings, including a Slack server and a
// last error, so those sections have content to build.
const char* const kAccount =
    R"({"tavik":true,"tavikVoice":true,"tavikLive":true,"tavikAvatar":"kit","tavikCallTools":"named",)"
    R"("tavikStopBy":"owner","tavikLeaveBy":"owner","tavikQuietBy":"everyone","tavikCallPeople":["Ana"],)"
    R"("router":{"sec":20,"minSec":10,"maxSec":120},"afterMeeting":{"emailGuests":true,)"
    R"("slack":{"serverId":"T01","channel":"C1","channelName":"notes"},)"
    R"("slackServers":[{"id":"T01","name":"Harbour"}],"lastSlackError":{"message":"gone"}}})";

struct Bench : test::StoreFixture {
    std::shared_ptr<SessionStore> store;

    // Every canned reply is registered before `make`, so requests the store sends from then on
    // find their answers.
    Bench()
    {
        http->reply("GET", site("/api/agents"), HttpResponse{200, kSetup});
        http->reply("GET", site("/api/me/connected"), HttpResponse{200, connectedServers(20, 50)});
        http->reply("GET", runs("/agents"), HttpResponse{200, R"({"agents":[{"id":"tavik","name":"Tavik"}]})"});
        http->reply("GET", site("/api/me"), HttpResponse{200, kAccount});
        http->reply("PUT", site("/api/me/recording"), HttpResponse{200, "{}"});
        store = make(session(true, std::nullopt), std::string("ana@mail.example"));
    }
};

void benchAgentPage()
{
    Bench bench;
    bench.store->openSetup();
    // Loading the setup and waiting for its replies before any timing means each round measures
    // only building and showing the view.
    bench.settle();
    std::vector<double> shownMs;
    for (int round = 0; round < 6; ++round) {
        const auto start = Steady::now();
        // A new view each round; it is destroyed at the end of the loop body, after its time was
        // taken, so destruction is not counted.
        AgentSetupView view(bench.store);
        view.resize(720, 720);
        view.show();
        settleWidgets(&view);
        shownMs.push_back(millisSince(start));
    }
    printFigure("agent_page_20_servers_shown", shownMs);

    AgentSetupView view(bench.store);
    view.resize(720, 720);
    view.show();
    settleWidgets(&view);
    ToolsBlock* tools = view.form()->tools();
    std::vector<double> openedMs;
    // Each picker is opened in a timed step and closed outside it, so every sample opens one
    // server from the all-closed state: 20 samples.
    for (ServerPicker* picker : tools->pickers()) {
        const auto start = Steady::now();
        picker->disclosure()->setOpen(true);
        settleWidgets(&view);
        openedMs.push_back(millisSince(start));
        picker->disclosure()->setOpen(false);
        settleWidgets(&view);
    }
    printFigure("server_opened_50_tools", openedMs);

    FieldsBlock* fields = view.form()->fields();
    SyncedLineEdit* name = fields->nameField();
    name->setFocus();
    std::vector<double> nameMs;
    for (int i = 0; i < 30; ++i) {
        const auto start = Steady::now();
        // Every third key (i = 2, 5, 8…) is Backspace. Over 30 keys, 20 letters are typed and 10
        // removed.
        QTest::keyClick(name, i % 3 == 2 ? Qt::Key_Backspace : Qt::Key_A);
        settleWidgets(&view);
        nameMs.push_back(millisSince(start));
    }
    printFigure("keystroke_in_name", nameMs);

    AgentDraft draft = bench.store->draft();
    // With the cursor moved to the end, each X makes the text 1500 characters and each Backspace
    // returns it to 1499, alternately.
    draft.instructions = std::string(1499, 'i');
    bench.store->setDraft(draft);
    SyncedTextEdit* instructions = fields->instructionsEditor();
    instructions->setFocus();
    instructions->moveCursor(QTextCursor::End);
    std::vector<double> instructionsMs;
    for (int i = 0; i < 30; ++i) {
        const auto start = Steady::now();
        QTest::keyClick(instructions, i % 2 ? Qt::Key_Backspace : Qt::Key_X);
        settleWidgets(&view);
        instructionsMs.push_back(millisSince(start));
    }
    printFigure("keystroke_in_1500_instructions", instructionsMs);

    ServerPicker* opened = tools->pickers().front();
    // The first picker is opened, and its pickers are recorded after that step, so only changes
    // caused by ticking are counted.
    opened->disclosure()->setOpen(true);
    settleWidgets(&view);
    const std::vector<ServerPicker*> before = tools->pickers();
    std::vector<double> tickMs;
    for (int i = 0; i < 20; ++i) {
        // Cycles over the first ten boxes, so each box is clicked twice and ends as it began; the
        // picker needs at least ten tool boxes.
        BoundCheckBox* box = opened->toolBoxes()[size_t(i % 10)];
        const auto start = Steady::now();
        box->click();
        settleWidgets(&view);
        tickMs.push_back(millisSince(start));
    }
    printFigure("tool_ticked", tickMs);
    int rebuilt = 0;
    const std::vector<ServerPicker*> after = tools->pickers();
    // Counts every position whose picker object differs from before, plus any extra pickers. The
    // goal is 0: ticking a tool must not rebuild pickers.
    for (size_t i = 0; i < after.size(); ++i) rebuilt += i >= before.size() || after[i] != before[i];
    std::printf("tool_ticked_pickers_rebuilt %d\n", rebuilt);
}

void benchSettingsPage()
{
    Bench bench;
    // The three sections are loaded through member-function pointers, and `settle` then waits for
    // their replies.
    for (auto load : {&SessionStore::loadAfterMeeting, &SessionStore::loadRouter, &SessionStore::loadTavik})
        ((*bench.store).*load)();
    bench.settle();
    Prefs prefs = bench.store->prefs();
    prefs.voiceAgents = true;
    prefs.needsScreenPermission = true;
    prefs.needsAccessibility = true;
    prefs.version = "0.1.0";
    // Preferences are stored before any view exists, so every view built below starts from the
    // same state.
    bench.store->setPrefs(prefs);
    std::vector<double> builtMs;
    for (int round = 0; round < 6; ++round) {
        const auto start = Steady::now();
        SettingsView view(bench.store, 30);
        view.resize(380, 640);
        view.show();
        settleWidgets(&view);
        builtMs.push_back(millisSince(start));
    }
    printFigure("settings_page_every_section_built", builtMs);

    SettingsView view(bench.store, 30);
    view.resize(380, 640);
    view.show();
    settleWidgets(&view);
    std::vector<double> toastMs;
    for (int i = 0; i < 40; ++i) {
        const auto start = Steady::now();
        // The two texts alternate, so each flash is a real change from the last.
        bench.store->flash(i % 2 ? "Saved." : "Saved. Tavik stays quiet.");
        settleWidgets(&view);
        toastMs.push_back(millisSince(start));
    }
    printFigure("toast_change", toastMs);
}

}  // namespace

int main(int argc, char** argv)
{
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    // Defaults to the offscreen platform so the run needs no display, while a platform already set
    // in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    setProcessConstants({});
    // Each benchmark makes its own `Bench`, so the settings page starts from a new store, not one
    // altered by the agent page.
    benchAgentPage();
    benchSettingsPage();
    return 0;
}
