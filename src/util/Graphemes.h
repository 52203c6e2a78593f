#pragma once

#include <string>
#include <string_view>

namespace norvex {

// Characters as a person sees them: grapheme clusters of UTF-8 text, so "é" written with a
// combining accent, a flag or a family emoji each count once.
int graphemeCount(std::string_view text);

// The first `count` characters of `text`, never cutting one in half; the whole text when it is
// shorter, "" for a count of 0 or less.
std::string firstGraphemes(std::string_view text, int count);

}  // namespace norvex
