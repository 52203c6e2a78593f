#pragma once

#include "platform/desktop/AccessibilityTree.h"
#include "util/Scheduler.h"

#include <QString>

#include <memory>

namespace norvex {

class AtspiWorker;

// Other applications' trees over AT-SPI, all calls on the worker thread of its own; each read
// ends after 0.4 s at the latest. Trusted means the session's accessibility switch is on
// (org.a11y.Status IsEnabled); applications publish their trees only then.
class AtspiAccessibilityTree final : public AccessibilityTree {
public:
    AtspiAccessibilityTree();
    ~AtspiAccessibilityTree() override;

    bool trusted() override;
    std::vector<AccessibleRef> windows(int pid) override;
    std::optional<std::string> role(const AccessibleRef& element) override;
    std::optional<ScreenRect> frame(const AccessibleRef& element) override;
    std::vector<AccessibleRef> children(const AccessibleRef& element) override;

    static constexpr Millis REQUEST_LIMIT{400};

private:
    std::shared_ptr<AtspiWorker> worker_;
    const QString busName_;
};

}  // namespace norvex
