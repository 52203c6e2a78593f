/*
 * Shared text helpers of the assistant views: scaled fonts, plain-text labels in a tone, and
 * string conversions for Qt.
 */
#include "assistant/ViewStyle.h"

#include <QLabel>

namespace norvex::ViewStyle {

QFont styledFont(QFont font, TextStyle style, bool semibold)
{
    // A font sized in pixels reports no point size, so 10 pt is the base then. Example: at 10 pt a
    // caption is 9 pt, a caption2 8.2 pt and a headline 11 pt.
    const double base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    switch (style) {
        case TextStyle::caption:
            font.setPointSizeF(base * 0.9);
            break;
        case TextStyle::caption2:
            font.setPointSizeF(base * 0.82);
            break;
        case TextStyle::headline:
            font.setPointSizeF(base * 1.1);
            font.setWeight(QFont::DemiBold);
            break;
        case TextStyle::callout:
            font.setWeight(QFont::Medium);
            break;
        case TextStyle::body:
            break;
    }
    // Applied after the style, so it also overrides callout's Medium weight.
    if (semibold) font.setWeight(QFont::DemiBold);
    return font;
}

QLabel* plainLabel(const QString& text, TextStyle style, Tone tone, bool semibold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    const QFont font = styledFont(label->font(), style, semibold);
    label->setFont(font);
    QPalette palette = label->palette();
    // Secondary text takes the palette's placeholder colour; normal keeps the label's own colour.
    if (tone == Tone::secondary) {
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    } else if (tone == Tone::red) {
        palette.setColor(QPalette::WindowText, Qt::red);
    }
    label->setPalette(palette);
    return label;
}

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

QString actionText(const std::string& text)
{
    // Example: "R&D" becomes "R&&D", which a button shows as "R&D".
    return qs(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void showText(QLabel* label, const std::string& text)
{
    label->setText(qs(text));
    label->setVisible(!text.empty());
}

}  // namespace norvex::ViewStyle
