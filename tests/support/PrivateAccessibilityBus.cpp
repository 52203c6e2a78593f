/*
 * Starts a dbus-daemon on a socket in a fresh, private folder under the test home. When asked, it
 * also starts at-spi-bus-launcher, pointed at that bus with its own HOME and runtime folder.
 * startBus reads the address the daemon prints. startAccessibility runs only if that worked, and
 * waits until the launcher owns org.a11y.Bus. A failure leaves its message in error_. The
 * destructor stops the launcher before the bus it uses.
 */
#include "support/PrivateAccessibilityBus.h"

#include "support/TestEnvironment.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>

#include <atomic>
#include <filesystem>

#include <sys/stat.h>

namespace norvex::test {

namespace {

constexpr int START_LIMIT_MS = 20000;

// Asks the process to stop first, kills it after 5 s, then waits again. Either way the QProcess is
// released.
void stop(std::unique_ptr<QProcess>& process)
{
    if (!process) return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
}

// Whether some client owns `name` on the bus at `address`.
bool nameOwned(const std::string& address, const QString& name)
{
    // Each probe gets a new connection name, because Qt hands back the existing connection when a
    // name is reused before disconnectFromBus.
    static std::atomic<int> counter{0};
    const QString connectionName = QString("norvex-test-probe-%1").arg(counter++);
    bool owned = false;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(address), connectionName);
        // A bus that cannot be reached counts as the name not being owned.
        owned = connection.isConnected() && connection.interface()->isServiceRegistered(name).value();
    }
    // The connection object has left scope in the block above, so this disconnect releases the
    // named connection fully.
    QDBusConnection::disconnectFromBus(connectionName);
    return owned;
}

}  // namespace

PrivateAccessibilityBus::PrivateAccessibilityBus(Options options)
{
    static std::atomic<int> counter{0};
    // The counter keeps folders apart when one process makes several buses.
    const std::string folder = testHome() + "/bus-" + std::to_string(counter++);
    std::filesystem::create_directories(folder);
    // Only this user may reach the folder that holds the bus socket.
    chmod(folder.c_str(), 0700);
    if (startBus(folder) && options.accessibilityBus) startAccessibility(folder, options.accessibilityOn);
}

PrivateAccessibilityBus::~PrivateAccessibilityBus()
{
    stop(accessibility_);
    stop(bus_);
}

bool PrivateAccessibilityBus::startBus(const std::string& folder)
{
    bus_ = std::make_unique<QProcess>();
    bus_->setProcessChannelMode(QProcess::SeparateChannels);
    bus_->setStandardErrorFile(QProcess::nullDevice());
    bus_->start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1",
                                QString::fromStdString("--address=unix:path=" + folder + "/bus")});
    QElapsedTimer timer;
    timer.start();
    // Waits for a whole address line, giving up at the limit or when the daemon exits.
    // waitForReadyRead can return on a partial line, hence the loop.
    while (!bus_->canReadLine() && timer.elapsed() < START_LIMIT_MS && bus_->state() != QProcess::NotRunning) {
        bus_->waitForReadyRead(START_LIMIT_MS);
    }
    address_ = bus_->readLine().trimmed().toStdString();
    // An empty address, whether no line came or the daemon died, is the only failure reported
    // here.
    if (address_.empty()) error_ = "dbus-daemon did not start";
    return !address_.empty();
}

bool PrivateAccessibilityBus::startAccessibility(const std::string& folder, bool on)
{
    // The launcher puts its bus in the runtime folder, so each test needs one of its own.
    const std::string runtime = folder + "/runtime";
    std::filesystem::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(address_));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
    environment.insert("HOME", QString::fromStdString(folder));
    // Found through the session bus alone, not through a property on some display's root window.
    environment.remove("DISPLAY");
    accessibility_ = std::make_unique<QProcess>();
    accessibility_->setProcessEnvironment(environment);
    accessibility_->setStandardOutputFile(QProcess::nullDevice());
    accessibility_->setStandardErrorFile(QProcess::nullDevice());
    // The `on` option becomes the launcher's --a11y switch.
    accessibility_->start("/usr/libexec/at-spi-bus-launcher", {"--launch-immediately", on ? "--a11y=1" : "--a11y=0"});
    // The launcher counts as up once it owns the name on our bus, polled until the start limit.
    if (!waitUntil([this] { return nameOwned(address_, "org.a11y.Bus"); }, std::chrono::milliseconds(START_LIMIT_MS))) {
        error_ = "the accessibility bus did not start";
        return false;
    }
    return true;
}

}  // namespace norvex::test
