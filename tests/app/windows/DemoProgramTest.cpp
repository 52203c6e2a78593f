// The program's "--demo" mode on the offscreen platform: one PNG per state, kept under the build
// folder's screenshots/demo.
#include "support/Screenshots.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>

#include <algorithm>

namespace norvex::test {
namespace {

// A status of -1 stands for a timeout or an abnormal exit, and otherwise holds the exit code.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// The process is created on the heap and started without waiting; finish takes ownership of it.
// "--demo" always comes before the given options.
QProcess* startDemo(const QStringList& options)
{
    auto* process = new QProcess;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(NORVEX_PROGRAM), QStringList{"--demo"} + options);
    return process;
}

Outcome finish(QProcess* process)
{
    // The process is deleted when finish returns, on every path.
    std::unique_ptr<QProcess> owned(process);
    Outcome run;
    // After 60 s the process is killed and reaped, and the outcome keeps status -1 with empty
    // output.
    if (!process->waitForFinished(60000)) {
        process->kill();
        process->waitForFinished();
        return run;
    }
    run.status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    // The output channels are not forwarded, so everything the process wrote is read from its
    // buffers after exit.
    run.out = process->readAllStandardOutput().toStdString();
    run.err = process->readAllStandardError().toStdString();
    return run;
}

std::string shotPath(const std::string& name)
{
    const std::string folder = screenshotFolder() + "/demo";
    // mkpath also succeeds when the folder already exists, so each call may create it.
    QDir().mkpath(QString::fromStdString(folder));
    return folder + "/" + name + ".png";
}

// Photographs each state at once, in parallel; the pictures come back by name.
std::map<std::string, QImage> shoot(const std::map<std::string, QStringList>& states)
{
    // Every process starts before any is waited on, so the states render in parallel. Map keys
    // make each name unique.
    std::map<std::string, QProcess*> running;
    for (const auto& [name, options] : states) {
        running[name] = startDemo(options + QStringList{"--shot", QString::fromStdString(shotPath(name))});
    }
    std::map<std::string, QImage> pictures;
    for (const auto& [name, process] : running) {
        const Outcome run = finish(process);
        // A failed run is still loaded; the image is then null or stale, and callers check it.
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_NE(run.out.find("saved " + shotPath(name)), std::string::npos) << name << ": " << run.out;
        pictures[name] = QImage(QString::fromStdString(shotPath(name)));
    }
    return pictures;
}

// The size of the panel widened for agent setup on the offscreen screen.
QSize widenedSize()
{
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // A 24-pixel margin on the available area, capped at 720. For example, a 1000x700 area gives
    // 720x676.
    return {std::min(visible.width() - 24, 720), std::min(visible.height() - 24, 720)};
}

struct State {
    const char* name;
    QStringList options;
};
// Test output names a row instead of printing its bytes.
void PrintTo(const State& row, std::ostream* out)
{
    *out << row.name;
}

class DemoStates : public ::testing::TestWithParam<State> {};

TEST_P(DemoStates, ArePhotographedAtTheirWindowsSize)
{
    const State state = GetParam();
    const QImage picture = shoot({{state.name, state.options}}).at(state.name);
    ASSERT_FALSE(picture.isNull()) << state.name;
    // Each later check overrides the earlier one, so "--setup" beats "--display", which beats
    // "--mini". The default is 380x560.
    QSize expected(380, 560);
    if (state.options.contains("--mini")) expected = QSize(52, 52);
    if (state.options.contains("--display")) expected = QSize(420, 780);
    if (state.options.contains("--setup")) expected = widenedSize();
    EXPECT_EQ(picture.size(), expected);
    // The top-centre pixel is passed as the background colour. More than 8 colours and a nonzero
    // off-background share rule out a blank picture.
    const PictureFacts facts = examine(picture, picture.pixelColor(picture.width() / 2, 0));
    EXPECT_GT(facts.colours, 8) << state.name;
    EXPECT_GT(facts.offBackground, 0.0) << state.name;
}

// The name generator turns dashes into underscores, because gtest parameter names may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, DemoStates,
    ::testing::Values(State{"default", {}}, State{"idle-browser", {"--idle", "--browser"}},
                      State{"linked", {"--linked"}}, State{"starting", {"--starting"}}, State{"perm", {"--perm"}},
                      State{"mic-retry", {"--mic-retry"}}, State{"busy", {"--busy", "Skeptic"}},
                      State{"settings", {"--settings"}}, State{"tab-agents", {"--tab", "agents"}},
                      State{"tab-agents-busy-7",
                            {"--tab", "agents", "--busy", "research,Skeptic,Numbers,Planner,A,B,C"}},
                      State{"tab-summary", {"--tab", "summary"}}, State{"email", {"--email"}},
                      State{"noemail", {"--email", "--noemail"}}, State{"setup", {"--setup"}},
                      State{"mini", {"--mini"}}, State{"flood-50", {"--flood", "50"}},
                      State{"display", {"--display", "L1"}}),
    [](const ::testing::TestParamInfo<State>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(DemoProgram, StatesThatMustDifferDo)
{
    // All eleven states render in one parallel batch. QImage equality compares pixels, so the
    // checks below compare what is drawn.
    const auto pictures = shoot({{"dark", {"--dark"}},
                                 {"light", {"--light"}},
                                 {"paused", {"--paused"}},
                                 {"ended", {"--ended"}},
                                 {"paused-ended", {"--paused", "--ended"}},
                                 {"recording", {}},
                                 {"mic-silent", {"--mic-silent"}},
                                 {"mic-reset", {"--mic-reset"}},
                                 {"idle-signed-out", {"--idle"}},
                                 {"idle-browser-connected", {"--idle", "--browser"}},
                                 {"session-settings", {"--settings"}}});
    for (const auto& [name, picture] : pictures) {
        // Every state here is a plain session window of the default size.
        ASSERT_EQ(picture.size(), QSize(380, 560)) << name;
        EXPECT_GT(examine(picture, picture.pixelColor(picture.width() / 2, 0)).colours, 8) << name;
    }
    EXPECT_NE(pictures.at("dark"), pictures.at("light"));
    EXPECT_NE(pictures.at("recording"), pictures.at("paused"));
    EXPECT_NE(pictures.at("recording"), pictures.at("ended"));
    EXPECT_NE(pictures.at("paused"), pictures.at("ended"));
    EXPECT_NE(pictures.at("mic-silent"), pictures.at("mic-reset"));
    // The settings page itself: it names how the idle window is signed in, and a session's page
    // leads back to the session.
    EXPECT_NE(pictures.at("idle-signed-out"), pictures.at("idle-browser-connected"));
    EXPECT_NE(pictures.at("idle-signed-out"), pictures.at("session-settings"));
    // Ended wins over paused.
    EXPECT_EQ(pictures.at("paused-ended"), pictures.at("ended"));
    // The dark window is darker.
    EXPECT_LT(pictures.at("dark").pixelColor(190, 300).lightness(),
              pictures.at("light").pixelColor(190, 300).lightness());
}

TEST(DemoProgram, AShotThatCannotBeWrittenFailsWithTheReason)
{
    // The two paths cannot be written: one is inside a missing folder, and the other is a folder
    // itself.
    for (const std::string& path : {testHome() + "/no-such-folder/shot.png", testHome()}) {
        const Outcome run = finish(startDemo({"--shot", QString::fromStdString(path)}));
        EXPECT_EQ(run.status, 1) << path;
        EXPECT_EQ(run.out.find("saved"), std::string::npos) << run.out;
        EXPECT_NE(run.err.find("could not save " + path + ": "), std::string::npos) << run.err;
    }
}

// A shot without a path ends with status 2, an error message and nothing on stdout.
TEST(DemoProgram, AShotWithoutAPathIsAnError)
{
    for (const QStringList& options :
         {QStringList{"--shot"}, QStringList{"--display", "L1", "--shot"}, QStringList{"--shot", "--dark"}}) {
        const Outcome run = finish(startDemo(options));
        const std::string line = options.join(' ').toStdString();
        EXPECT_EQ(run.status, 2) << line;
        EXPECT_NE(run.err.find("--shot needs the path"), std::string::npos) << line << ": " << run.err;
        EXPECT_EQ(run.out, "") << line;
    }
    // Proves that "--dark" was never taken as the path of the shot.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("--dark"))) << "no file named after the option";
}

// The display demo on screen is a case of norvex_window_manager_tests.
TEST(DemoProgram, TheSessionDemoNamesItsWindow)
{
    // Malformed flood and busy values still start the session demo. The wait ends when a line
    // arrives or the process exits.
    QProcess* session = startDemo({"--flood", "abc", "--busy"});
    ASSERT_TRUE(runEventsUntil([&] { return session->canReadLine() || session->state() == QProcess::NotRunning; }));
    const std::string line = session->readLine().toStdString();
    // rfind at position 0 is a prefix test. The number after "window " must be positive, and
    // stoull throws, which fails the test, when the rest does not start with digits.
    EXPECT_EQ(line.rfind("window ", 0), 0u) << line;
    EXPECT_GT(std::stoull(line.substr(7)), 0u);
    EXPECT_EQ(session->state(), QProcess::Running);
    // A kill and then finish, to reap the still-running process and delete it.
    session->kill();
    finish(session);
}

}  // namespace
}  // namespace norvex::test
