#pragma once

#include <functional>

namespace norvex {

// Tells when the default input or output changes or the sound server goes away or comes back.
class AudioDeviceEvents {
public:
    virtual ~AudioDeviceEvents() = default;
    // Any thread. `onChange` runs on the backend thread ("norvex.pulse"), must return quickly and
    // hop to its own queue; it replaces any earlier one and stays until this object is destroyed.
    virtual void watch(std::function<void()> onChange) = 0;
};

}  // namespace norvex
