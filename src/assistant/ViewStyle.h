#pragma once

#include <QFont>
#include <QString>

#include <string>

class QLabel;
class QWidget;

namespace norvex {

// Small shared helpers of the assistant's views.
namespace ViewStyle {

enum class TextStyle { body, caption, caption2, headline, callout };
enum class Tone { normal, secondary, red };

// A label that never reads its text as rich text.
QLabel* plainLabel(const QString& text, TextStyle style = TextStyle::body, Tone tone = Tone::normal,
                   bool semibold = false, QWidget* parent = nullptr);

// `base` in the given text style.
QFont styledFont(QFont base, TextStyle style, bool semibold = false);

QString qs(const std::string& text);

// A site text for a menu entry or button: "&" is shown, not taken as a shortcut mark.
QString actionText(const std::string& text);

// A label's text, shown only while not empty.
void showText(QLabel* label, const std::string& text);

}  // namespace ViewStyle
}  // namespace norvex
