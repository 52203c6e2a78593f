#pragma once

#include "settings/look/Choice.h"
#include "store/records/RouterPace.h"

#include <cstdint>
#include <vector>

namespace norvex {

// The pace picker: one entry per offered pace, and the current pace as its selection (none when
// the pace lies outside its own bounds).
struct RouterLook {
    std::vector<Choice<std::int64_t>> entries;
    int selected = -1;
    bool operator==(const RouterLook&) const = default;
};

RouterLook routerLook(const RouterPace& pace);

}  // namespace norvex
