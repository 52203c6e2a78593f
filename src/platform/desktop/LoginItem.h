#pragma once

#include <optional>
#include <string>

namespace norvex {

// Whether the app starts when the user logs in. Main thread.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    virtual bool enabled() = 0;
    // Each gives the reason when it failed, nothing on success.
    virtual std::optional<std::string> enable() = 0;
    virtual std::optional<std::string> disable() = 0;
};

}  // namespace norvex
