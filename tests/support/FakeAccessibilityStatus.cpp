/*
 * Fakes the accessibility status service: it exports the attached adaptor on a given bus and makes
 * reads of IsEnabled wait at a gate that the test's thread closes and opens.
 */
#include "support/FakeAccessibilityStatus.h"

#include "support/TestEnvironment.h"

#include <chrono>

namespace norvex::test {

FakeAccessibilityStatus::FakeAccessibilityStatus(QDBusConnection bus) : bus_(std::move(bus))
{
    // Parented to this object, so Qt deletes the adaptor with it, and ExportAdaptors in publish()
    // exports it.
    new FakeAccessibilityStatusAdaptor(this);
}

bool FakeAccessibilityStatus::publish()
{
    // The object is registered before the name, so a client that sees the name finds the object;
    // on failure the name is not claimed.
    return bus_.registerObject("/org/a11y/bus", this, QDBusConnection::ExportAdaptors) &&
           bus_.registerService("org.a11y.Bus");
}

void FakeAccessibilityStatus::withdraw()
{
    bus_.unregisterService("org.a11y.Bus");
    bus_.unregisterObject("/org/a11y/bus");
}

void FakeAccessibilityStatus::holdAnswers()
{
    std::lock_guard lock(mutex_);
    held_ = true;
}

void FakeAccessibilityStatus::releaseAnswers()
{
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    // Notifying after the lock is released lets the woken waiter take the mutex at once.
    released_.notify_all();
}

void FakeAccessibilityStatus::waitUntilReleased()
{
    // Bounded, so that a test that forgets to release cannot hang the fake desktop for good.
    std::unique_lock lock(mutex_);
    // This returns at once when nothing is held, and returns anyway once the limit passes.
    released_.wait_for(lock, std::chrono::milliseconds(kServiceStartLimitMs), [this] { return !held_; });
}

}  // namespace norvex::test
