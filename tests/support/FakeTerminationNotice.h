#pragma once

#include "platform/desktop/TerminationNotice.h"

namespace norvex::test {

class FakeTerminationNotice final : public TerminationNotice {
public:
    void watch(std::function<void()> onRequest) override { onRequest_ = std::move(onRequest); }
    void request()
    {
        if (onRequest_) onRequest_();
    }

private:
    std::function<void()> onRequest_;
};

}  // namespace norvex::test
