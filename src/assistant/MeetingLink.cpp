/*
 * Matches the whole text against one case-insensitive pattern compiled once: http or https, no
 * whitespace, and a meeting host somewhere after the scheme.
 */
#include "assistant/MeetingLink.h"

#include <QRegularExpression>

namespace norvex {

bool isMeetingLink(const std::string& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(\Ahttps?://\S*(meet\.google\.com|zoom\.us|teams\.microsoft\.com|teams\.live\.com)\S*\z)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(QString::fromStdString(text)).hasMatch();
}

}  // namespace norvex
