#pragma once

#include <string>

namespace norvex {

// `text` with every occurrence of the session token replaced by "…", so that texts which echo a
// session address (site answers, socket close reasons) can go to the log.
std::string withoutToken(std::string text, const std::string& token);

}  // namespace norvex
