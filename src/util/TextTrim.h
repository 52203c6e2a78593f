#pragma once

#include <string>

namespace norvex {

// `text` without white space and line breaks at either end.
std::string trimWhitespace(const std::string& text);

// `text` without spaces and tabs at either end; line breaks stay.
std::string trimBlanks(const std::string& text);

}  // namespace norvex
