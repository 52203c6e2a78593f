#pragma once

#include "platform/desktop/MotionSettings.h"

namespace norvex::test {

// The desktop's animation switch, set by the test.
class FakeMotionSettings final : public MotionSettings {
public:
    bool reduceMotion() const override { return reduce_; }
    void set(bool reduce)
    {
        if (reduce == reduce_) return;
        reduce_ = reduce;
        Q_EMIT reduceMotionChanged(reduce);
    }

private:
    bool reduce_ = false;
};

}  // namespace norvex::test
