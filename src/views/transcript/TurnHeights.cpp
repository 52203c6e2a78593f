/*
 * Caches one measured row height per turn id, together with the text, translation and width it was
 * measured at. find returns the height only when all three still match. store overwrites whatever
 * was kept for that id, so each id holds a single width at a time.
 */
#include "views/transcript/TurnHeights.h"

namespace norvex {

std::optional<int> TurnHeights::find(std::int64_t id, const std::string& text,
                                     const std::optional<std::string>& translation, int width) const
{
    auto found = entries_.find(id);
    if (found == entries_.end()) return std::nullopt;
    const Entry& entry = found->second;
    if (entry.width != width || entry.text != text || entry.translation != translation) return std::nullopt;
    return entry.height;
}

void TurnHeights::store(std::int64_t id, const std::string& text, const std::optional<std::string>& translation,
                        int width, int height)
{
    // A new id gets a fresh entry here, and a known id is overwritten in place.
    Entry& entry = entries_[id];
    entry.text = text;
    entry.translation = translation;
    entry.width = width;
    entry.height = height;
}

}  // namespace norvex
