#pragma once

#include <string>
#include <string_view>

namespace norvex {

// The text with its first character upper-cased (full Unicode mapping), the rest unchanged.
std::string upperFirst(std::string_view text);

// The text lower-cased with the full Unicode mapping.
std::string lowerCased(std::string_view text);

}  // namespace norvex
