#include "support/FakeAccessibilityStatus.h"

namespace norvex::test {

FakeAccessibilityStatus::FakeAccessibilityStatus(QDBusConnection bus) : bus_(std::move(bus))
{
    new FakeAccessibilityStatusAdaptor(this);
}

bool FakeAccessibilityStatus::publish()
{
    return bus_.registerObject("/org/a11y/bus", this, QDBusConnection::ExportAdaptors) &&
           bus_.registerService("org.a11y.Bus");
}

}  // namespace norvex::test
