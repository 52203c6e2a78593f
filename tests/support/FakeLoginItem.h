/*
 * A login item whose state is the public flag; enable and disable set it unless a failure is
 * scripted, which leaves it unchanged.
 */
#pragma once

#include "platform/desktop/LoginItem.h"

namespace norvex::test {

class FakeLoginItem final : public LoginItem {
public:
    bool on = false;
    std::optional<std::string> failure;  // what the next change reports; the state then stays

    bool enabled() override { return on; }
    std::optional<std::string> enable() override { return change(true); }
    std::optional<std::string> disable() override { return change(false); }

private:
    std::optional<std::string> change(bool to)
    {
        // The failure is not cleared here, so every later change reports it too until the test
        // resets it.
        if (failure) return failure;
        on = to;
        return std::nullopt;
    }
};

}  // namespace norvex::test
