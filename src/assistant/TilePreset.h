#pragma once

#include <string>

namespace norvex {

// A preset picture that the site offers for the bot's tile.
struct TilePreset {
    std::string id;
    std::string name;
    std::string previewUrl;
    bool operator==(const TilePreset&) const = default;
};

}  // namespace norvex
