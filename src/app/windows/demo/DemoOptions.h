#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

// The demo's command line. A flag counts wherever it stands; an option's value is the argument
// right after its first occurrence, and an option that ends the line has none. Anything else is
// ignored.
struct DemoOptions {
    enum class Tab { unchanged, agents, summary };
    enum class Mic { working, reset, silent, retrying };

    bool dark = false;
    bool light = false;
    std::optional<std::string> display;  // the display demo's id
    bool linked = false;
    bool browser = false;
    bool idle = false;
    bool perm = false;
    bool starting = false;
    bool paused = false;
    bool ended = false;
    Mic mic = Mic::working;
    std::vector<std::string> busy;  // agents shown as busy
    bool settings = false;
    Tab tab = Tab::unchanged;
    bool email = false;
    bool noEmail = false;
    bool setup = false;
    bool mini = false;
    std::int64_t floodLines = 0;  // 0: no flood
    std::optional<std::string> shot;
    bool shotWithoutPath = false;  // "--shot" ends the line, or another option follows it

    static DemoOptions parse(const std::vector<std::string>& args);
};

}  // namespace norvex
