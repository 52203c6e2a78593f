#pragma once

#include <cstdint>
#include <string>

namespace norvex {

// One agent display as the snapshot lists it: its identity and latest revision.
struct DisplayMeta {
    std::string id;  // also the display's folder name on the site
    std::string agent;
    std::string title;     // aliases applied
    std::int64_t rev = 0;  // always > 0
    std::string at;
    std::int64_t turn = 0;
    bool operator==(const DisplayMeta&) const = default;
};

}  // namespace norvex
