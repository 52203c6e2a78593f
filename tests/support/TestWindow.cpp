/*
 * Runs the test window program as a child process and talks to it in lines over its stdin and
 * stdout. The constructor builds arguments and an environment from Options, starts the program and
 * waits for a "ready <id>" line, setting error_ at the first step that fails. command() writes one
 * line and expects "ok" back, and readLine() is the one reader for both, bounded by
 * ANSWER_LIMIT_MS.
 */
#include "support/TestWindow.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <filesystem>

namespace norvex::test {

namespace {

constexpr int ANSWER_LIMIT_MS = 45000;

QString rectText(const QRect& rect)
{
    // For example QRect(100,100,800,600) becomes "100,100,800,600", the x,y,width,height form
    // given to --place and --web-document.
    return QString("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// A copy of the program under another name, made once per name.
std::optional<std::string> programNamed(const std::string& name)
{
    // An empty name runs the program itself, with no copy.
    if (name.empty()) return std::string(NORVEX_TEST_WINDOW_PROGRAM);
    const std::filesystem::path folder = std::filesystem::path(testHome()) / "programs";
    const std::filesystem::path copy = folder / name;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::exists(copy)) {
        std::filesystem::copy_file(NORVEX_TEST_WINDOW_PROGRAM, copy, error);
        if (error) return std::nullopt;
    }
    return copy.string();
}

}  // namespace

TestWindow::Options TestWindow::on(const std::string& display, const std::string& title, QRect geometry)
{
    Options options;
    options.display = display;
    options.title = title;
    options.geometry = geometry;
    return options;
}

std::unique_ptr<TestWindow> TestWindow::open(const Options& options)
{
    auto window = std::make_unique<TestWindow>(options);
    EXPECT_TRUE(window->ok()) << window->error();
    return window;
}

TestWindow::TestWindow(Options options)
{
    const auto program = programNamed(options.binaryName);
    if (!program) {
        error_ = "could not copy the test window program";
        return;
    }
    QStringList arguments{"--caption", QString::fromStdString(options.title), "--place", rectText(options.geometry),
                          "--slide",   QString::number(options.slide)};
    if (options.webDocument) arguments << "--web-document" << rectText(*options.webDocument);
    if (options.record) arguments << "--record";
    if (options.busy) arguments << "--busy";
    if (options.toneHz > 0) arguments << "--tone" << QString::number(options.toneHz);
    if (!options.appId.empty()) arguments << "--app-id" << QString::fromStdString(options.appId);

    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(options.display));
    QString bus = QString::fromStdString(options.sessionBus);
    if (bus.isEmpty()) bus = environment.value("DBUS_SESSION_BUS_ADDRESS");
    if (bus.isEmpty()) bus = "unix:path=/nonexistent/norvex-no-bus";
    environment.insert("DBUS_SESSION_BUS_ADDRESS", bus);
    // Dropping QT_QPA_PLATFORM lets the child pick its platform from DISPLAY instead of inheriting
    // this process's setting, which may be offscreen.
    environment.remove("QT_QPA_PLATFORM");
    const std::filesystem::path runtime = std::filesystem::path(testHome()) / "runtime";
    std::error_code ignored;
    std::filesystem::create_directories(runtime, ignored);
    // The runtime folder gets owner-only permissions (0700).
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, ignored);
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));

    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(environment);
    // Forwarding stderr keeps the child's error output in the test's own log, while stdout stays
    // free for the answers.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QString::fromStdString(*program), arguments);
    if (!process_->waitForStarted(ANSWER_LIMIT_MS)) {
        error_ = "the test window program did not start";
        return;
    }
    const auto ready = readLine();
    if (!ready || !ready->starts_with("ready ")) {
        error_ = "the test window did not come up: " + ready.value_or("no answer");
        return;
    }
    // The id follows the six characters of "ready ", so "ready 4194305" gives 4194305; stoul
    // throws when the rest is not a number.
    windowId_ = static_cast<std::uint32_t>(std::stoul(ready->substr(6)));
}

TestWindow::~TestWindow()
{
    if (!process_) return;
    // Closing stdin comes first, and the program is killed only when it has not ended five seconds
    // later.
    process_->closeWriteChannel();
    if (!process_->waitForFinished(5000)) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

int TestWindow::pid() const
{
    return process_ ? static_cast<int>(process_->processId()) : 0;
}

bool TestWindow::command(const std::string& line)
{
    // A program that failed to start or has exited gets nothing written.
    if (!process_ || process_->state() != QProcess::Running) return false;
    const std::string text = line + "\n";
    process_->write(text.data(), static_cast<qint64>(text.size()));
    process_->waitForBytesWritten(ANSWER_LIMIT_MS);
    // Any answer other than exactly "ok", and a timeout, count as failure; the answer line is
    // consumed either way.
    return readLine() == std::string("ok");
}

std::optional<std::string> TestWindow::readLine()
{
    QElapsedTimer timer;
    timer.start();
    while (!process_->canReadLine()) {
        // The wait shrinks with the time already spent, so the whole read stays within
        // ANSWER_LIMIT_MS however many partial chunks arrive, and a program that has ended stops
        // it at once.
        const int left = ANSWER_LIMIT_MS - static_cast<int>(timer.elapsed());
        if (left <= 0 || process_->state() != QProcess::Running) return std::nullopt;
        process_->waitForReadyRead(left);
    }
    // The trailing newline and carriage return are stripped next, so "ok\r\n" compares equal to
    // "ok".
    std::string line = process_->readLine().toStdString();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

}  // namespace norvex::test
