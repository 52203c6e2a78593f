/*
 * Termination notice whose stored listener the test fires by hand through request(), passing on
 * the asker's name.
 */
#pragma once

#include "platform/desktop/TerminationNotice.h"

namespace norvex::test {

class FakeTerminationNotice final : public TerminationNotice {
public:
    void watch(std::function<void(const std::string& asker)> onRequest) override { onRequest_ = std::move(onRequest); }
    void request(const std::string& asker)
    {
        // Before watch() is called, a request does nothing.
        if (onRequest_) onRequest_(asker);
    }

private:
    std::function<void(const std::string& asker)> onRequest_;
};

}  // namespace norvex::test
