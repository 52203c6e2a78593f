#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace norvex {

// Row heights of transcript lines, by turn, for the text, translation and width they were worked
// out for. Outlives the transcript page, so coming back to the tab costs no layout.
class TurnHeights {
public:
    std::optional<int> find(std::int64_t id, const std::string& text, const std::optional<std::string>& translation,
                            int width) const;
    void store(std::int64_t id, const std::string& text, const std::optional<std::string>& translation, int width,
               int height);
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string text;
        std::optional<std::string> translation;
        int width = 0;
        int height = 0;
    };
    std::unordered_map<std::int64_t, Entry> entries_;
};

}  // namespace norvex
