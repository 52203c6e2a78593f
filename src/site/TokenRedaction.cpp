#include "site/TokenRedaction.h"

#include <vector>

namespace norvex {

namespace {

constexpr size_t kTokenLength = 20;

bool isTokenCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '2' && c <= '7');
}

// Browsers drop these from an address wherever they are, and a mail client that wraps a long link
// puts them there: they split no token.
bool isDroppedFromAddresses(char c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One character of the text as a reader sees it after percent-decoding, with the span of the
// original text it came from.
struct Decoded {
    char c;
    size_t from;
    size_t to;
};

// Decodes percent-escapes also where they are layered ("%2561" is "%61" is "a"): each escape is
// decoded as soon as it is complete, so what it stands for may complete an outer one. Tabs and line
// breaks, raw or escaped, are left out as soon as they appear, as a browser leaves them out.
std::vector<Decoded> fullyDecoded(const std::string& text)
{
    std::vector<Decoded> chars;
    chars.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        chars.push_back({text[at], at, at + 1});
        while (chars.size() >= 3) {
            const Decoded* escape = &chars[chars.size() - 3];
            const int high = hexValue(escape[1].c);
            const int low = hexValue(escape[2].c);
            if (escape[0].c != '%' || high < 0 || low < 0) break;
            const Decoded decoded{static_cast<char>(high * 16 + low), escape[0].from, escape[2].to};
            chars.resize(chars.size() - 3);
            chars.push_back(decoded);
        }
        if (isDroppedFromAddresses(chars.back().c)) chars.pop_back();
    }
    return chars;
}

}  // namespace

std::string withoutToken(std::string text, const std::string& token)
{
    if (token.empty()) return text;
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at))
        text.replace(at, token.size(), "…");
    return text;
}

std::string withoutTokenShapedRuns(const std::string& text)
{
    const std::vector<Decoded> chars = fullyDecoded(text);
    std::string redacted;
    redacted.reserve(text.size());
    size_t copied = 0;
    for (size_t at = 0; at < chars.size();) {
        size_t end = at;
        while (end < chars.size() && isTokenCharacter(chars[end].c)) ++end;
        if (end - at >= kTokenLength) {
            redacted += text.substr(copied, chars[at].from - copied) + "…";
            copied = chars[end - 1].to;
        }
        at = end == at ? at + 1 : end;
    }
    return redacted + text.substr(copied);
}

}  // namespace norvex
