#pragma once

#include <string>

namespace norvex {

// The addresses of the site these menus and the account use; `origin` is "https://" + authority.

// The origin's authority as shown to the user; the whole text when it has none.
std::string siteHost(const std::string& origin);

// The account page that binds `deviceKey` to the account signed in there.
std::string signInPage(const std::string& origin, const std::string& deviceKey);

// The account check.
std::string accountCheckAddress(const std::string& origin);

// Where the latest version is offered.
std::string latestVersionPage(const std::string& origin);

}  // namespace norvex
