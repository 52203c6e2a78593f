#include "support/AccessibilityBus.h"

#include "support/StopProcess.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <atomic>
#include <filesystem>

namespace norvex::test {

namespace {

// Whether some client owns `name` on the bus at `address`.
bool nameOwned(const std::string& address, const QString& name)
{
    static std::atomic<int> counter{0};
    const QString connectionName = QString("norvex-test-probe-%1").arg(counter++);
    bool owned = false;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(address), connectionName);
        owned = connection.isConnected() && connection.interface()->isServiceRegistered(name).value();
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return owned;
}

}  // namespace

AccessibilityBus::AccessibilityBus(const std::string& sessionBusAddress, bool on)
{
    // The launcher puts its bus in the runtime folder, so each one needs a folder of its own.
    static std::atomic<int> counter{0};
    const std::filesystem::path folder =
        std::filesystem::path(testHome()) / ("accessibility-" + std::to_string(counter++));
    std::error_code ignored;
    std::filesystem::create_directories(folder / "runtime", ignored);
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all, ignored);
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(sessionBusAddress));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((folder / "runtime").string()));
    environment.insert("HOME", QString::fromStdString(folder.string()));
    // Found through the session bus alone, not through a property on some display's root window.
    environment.remove("DISPLAY");
    launcher_ = std::make_unique<QProcess>();
    launcher_->setProcessEnvironment(environment);
    launcher_->setStandardOutputFile(QProcess::nullDevice());
    launcher_->setStandardErrorFile(QProcess::nullDevice());
    launcher_->start("/usr/libexec/at-spi-bus-launcher", {"--launch-immediately", on ? "--a11y=1" : "--a11y=0"});
    if (!runEventsUntil([&] { return nameOwned(sessionBusAddress, "org.a11y.Bus"); },
                        std::chrono::milliseconds(kServiceStartLimitMs))) {
        error_ = "the accessibility bus did not start";
    }
}

AccessibilityBus::~AccessibilityBus()
{
    stopProcess(launcher_);
}

}  // namespace norvex::test
