#include "util/ShortText.h"

#include "util/Graphemes.h"

#include <algorithm>

namespace norvex {

namespace {

// Room for a character of any script: a few code points of up to four bytes each.
constexpr std::size_t kBytesPerCharacter = 16;

// `text` cut at `byteCount`, then back to where its last code point, perhaps cut apart, began.
std::string_view headOf(std::string_view text, std::size_t byteCount)
{
    std::string_view head = text.substr(0, byteCount);
    while (!head.empty() && (static_cast<unsigned char>(head.back()) & 0xC0) == 0x80) head.remove_suffix(1);
    if (!head.empty() && static_cast<unsigned char>(head.back()) >= 0x80) head.remove_suffix(1);
    return head;
}

// The length of the line break that starts `text`, 0 when it starts with none.
std::size_t lineBreakAt(std::string_view text)
{
    if (text.empty()) return 0;
    const char c = text[0];
    if (c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
    if (text.substr(0, 2) == "\u0085") return 2;
    if (text.substr(0, 3) == "\u2028" || text.substr(0, 3) == "\u2029") return 3;
    return 0;
}

}  // namespace

std::string shortText(std::string_view text, int mostCharacters)
{
    if (mostCharacters <= 0) return "";
    const std::size_t window = (static_cast<std::size_t>(mostCharacters) + 1) * kBytesPerCharacter;
    const bool cutShort = text.size() > window;
    const std::string_view head = cutShort ? headOf(text, window) : text;
    const int count = graphemeCount(head);
    if (!cutShort && count <= mostCharacters) return std::string(text);
    // The last character of a head cut short may lack its end (a combining mark, a flag's half).
    const int kept = std::min(mostCharacters - 1, cutShort ? count - 1 : count);
    return firstGraphemes(head, kept) + "…";
}

std::string oneLine(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t breakBytes = lineBreakAt(text.substr(at));
        if (breakBytes == 0) {
            line += text[at++];
            continue;
        }
        while (breakBytes > 0) {
            at += breakBytes;
            breakBytes = lineBreakAt(text.substr(at));
        }
        line += ' ';
    }
    return line;
}

}  // namespace norvex
