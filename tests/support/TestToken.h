#pragma once

#include <string>

namespace norvex::test {

// The session token of the tests' sites: 20 characters from a to z and 2 to 7.
inline const std::string kToken = "abcdefghijklmnopqrst";

}  // namespace norvex::test
