#pragma once

#include "site/Display.h"
#include "site/DisplayMeta.h"

#include <optional>
#include <string>

namespace norvex {

// What the display window's header shows and which body it holds.
struct DisplayLook {
    enum class Body { blocks, failed, loading };

    std::string title;
    bool stepper = false;
    std::string counter;  // "2/5"
    bool earlierEnabled = false;
    bool laterEnabled = false;
    std::string agent;  // shown while not empty
    std::string updated;
    bool olderVersion = false;
    Body body = Body::loading;
    bool nothingToShow = false;  // a document without blocks
    bool operator==(const DisplayLook&) const = default;
};

DisplayLook displayLook(const DisplayMeta& meta, std::int64_t rev, const std::optional<Display>& display, bool failed,
                        bool removed, const std::string& updated);

}  // namespace norvex
