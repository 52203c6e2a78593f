/*
 * Trims both ends of a text in two ways: all white space and line breaks through QString, or only
 * spaces and tabs by a byte search.
 */
#include "util/TextTrim.h"

#include <QString>

namespace norvex {

std::string trimWhitespace(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

std::string trimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    // A text that is all blanks, or empty, gives an empty result.
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace norvex
