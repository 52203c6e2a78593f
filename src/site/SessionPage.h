#pragma once

#include <optional>
#include <string>

namespace norvex {

// What a session page address names.
struct SessionPage {
    std::string authority;  // host, plus the port when it is not the scheme's default
    std::string site;       // "https://" + authority: one of ORIGINS
    std::string token;      // the session token (20 characters)
    bool operator==(const SessionPage&) const = default;
};

// The session a page belongs to: the page's authority makes one of ORIGINS, its path starts with
// "/r/" and the next component is a session token. Nothing for any other address. The page's
// scheme is not checked here: the site's own start answer names its page, and callers that take
// a page from outside check the scheme themselves.
std::optional<SessionPage> readSessionPage(const std::string& page);

}  // namespace norvex
