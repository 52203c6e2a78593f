#include "site/TokenRedaction.h"

namespace norvex {

std::string withoutToken(std::string text, const std::string& token)
{
    if (token.empty()) return text;
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at))
        text.replace(at, token.size(), "…");
    return text;
}

}  // namespace norvex
