#pragma once

#include <string>
#include <string_view>

namespace norvex {

bool isValidUtf8(std::string_view bytes);

// The bytes as UTF-8 text, each invalid sequence replaced by U+FFFD.
std::string validUtf8(std::string_view bytes);

}  // namespace norvex
