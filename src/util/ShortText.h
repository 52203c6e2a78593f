#pragma once

#include <string>
#include <string_view>

namespace norvex {

// Most characters of a text from outside (a site's answer, a close reason) that is shown or logged.
inline constexpr int kShortTextMostCharacters = 300;

// `text` (UTF-8) as it may be shown or logged: a text of more than `mostCharacters` characters (as a
// person sees them) keeps its first ones, never cutting one apart, and ends with "…" in place of
// the rest, the whole within `mostCharacters`. Only the start of a long text is read.
std::string shortText(std::string_view text, int mostCharacters = kShortTextMostCharacters);

// `text` on one line: each run of line breaks (CR, LF, VT, FF, NEL and the Unicode line and
// paragraph separators) becomes one blank.
std::string oneLine(std::string_view text);

}  // namespace norvex
