#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace norvex::test {

// org.a11y.Status on the at-spi bus launcher's name, with both switches off at first.
class FakeAccessibilityStatus final : public QObject {
    Q_OBJECT
public:
    explicit FakeAccessibilityStatus(QDBusConnection bus);
    bool publish();
    // Leaves the bus, as a session without the at-spi bus launcher.
    void withdraw();

    std::atomic<bool> enabled{false};
    std::atomic<bool> screenReaderEnabled{false};
    std::atomic<int> writes{0};
    std::atomic<int> reads{0};  // of IsEnabled

    // As a slow bus: each read of IsEnabled waits until released (test's thread).
    void holdAnswers();
    void releaseAnswers();
    // Bus side (fake desktop thread): returns once answers are not held.
    void waitUntilReleased();

private:
    QDBusConnection bus_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
};

class FakeAccessibilityStatusAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled WRITE setIsEnabled)
    Q_PROPERTY(bool ScreenReaderEnabled READ screenReaderEnabled WRITE setScreenReaderEnabled)
public:
    explicit FakeAccessibilityStatusAdaptor(FakeAccessibilityStatus* status)
        : QDBusAbstractAdaptor(status), status_(status)
    {
    }
    bool isEnabled() const
    {
        ++status_->reads;
        status_->waitUntilReleased();
        return status_->enabled;
    }
    void setIsEnabled(bool on)
    {
        status_->enabled = on;
        ++status_->writes;
    }
    bool screenReaderEnabled() const { return status_->screenReaderEnabled; }
    void setScreenReaderEnabled(bool on)
    {
        status_->screenReaderEnabled = on;
        ++status_->writes;
    }

private:
    FakeAccessibilityStatus* status_;
};

}  // namespace norvex::test
