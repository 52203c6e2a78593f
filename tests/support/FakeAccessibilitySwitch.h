#pragma once

#include "platform/desktop/AccessibilitySwitch.h"

#include <functional>

namespace norvex::test {

// Answers at once with `accepts`, counting the requests.
class FakeAccessibilitySwitch final : public AccessibilitySwitch {
public:
    bool accepts = true;
    int requests = 0;

    void turnOn(std::function<void(bool accepted)> done) override
    {
        ++requests;
        if (done) done(accepts);
    }
};

}  // namespace norvex::test
