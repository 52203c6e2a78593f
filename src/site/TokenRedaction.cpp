#include "site/TokenRedaction.h"

namespace norvex {

namespace {

constexpr size_t kTokenLength = 20;

bool isTokenCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '2' && c <= '7');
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
    std::string redacted;
    redacted.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        size_t end = at;
        while (end < text.size() && isTokenCharacter(text[end])) ++end;
        if (end == at) {
            redacted += text[at++];
            continue;
        }
        redacted += end - at >= kTokenLength ? std::string("…") : text.substr(at, end - at);
        at = end;
    }
    return redacted;
}

}  // namespace norvex
