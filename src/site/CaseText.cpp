/*
 * Unicode case mapping for UTF-8 text, done through QString.
 */
#include "site/CaseText.h"

#include <QString>

namespace norvex {

std::string upperFirst(std::string_view text)
{
    const QString whole = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (whole.isEmpty()) return {};
    // A character outside the Basic Multilingual Plane takes two UTF-16 units, so both are
    // upper-cased together. For example, "background" becomes "Background".
    const qsizetype firstLength = whole.front().isHighSurrogate() && whole.size() > 1 ? 2 : 1;
    return (whole.left(firstLength).toUpper() + whole.mid(firstLength)).toStdString();
}

std::string lowerCased(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString();
}

}  // namespace norvex
