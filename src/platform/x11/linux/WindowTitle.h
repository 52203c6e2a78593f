#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norvex {

// Titles are read up to this many bytes and kept to at most this many bytes of UTF-8.
inline constexpr std::size_t MAX_TITLE_BYTES = 4096;

// A window title from the bytes another client stored: Latin-1 (an old-style STRING property) or
// UTF-8, invalid sequences replaced by U+FFFD, cut on a character boundary to MAX_TITLE_BYTES.
// `truncated`: the read stopped before the end, so a character cut in half at the end is dropped.
std::string windowTitleText(std::string_view bytes, bool latin1, bool truncated);

}  // namespace norvex
