/*
 * Implements the three kinds of TextButton. Standard buttons paint through QPushButton. Prominent
 * and link buttons paint their own fill, keyboard focus ring and label, and labelColor() picks the
 * label colour by kind and enabled state. A symbol is rendered into the button's icon in that
 * colour and is redrawn on palette, font or enabled changes, so it keeps matching the text.
 */
#include "views/look/TextButton.h"

#include "views/look/Color.h"
#include "views/look/Symbols.h"
#include "views/look/ViewStyle.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace norvex {

namespace {

// Corner radius of the prominent fill; the focus ring inside it uses one less.
constexpr double kFillRadius = 5.0;
constexpr int kSymbolGap = 4;
// Opacity of a disabled prominent fill or link label.
constexpr double kOffOpacity = 0.4;

}  // namespace

TextButton::TextButton(const QString& text, Kind kind, QWidget* parent) : QPushButton(text, parent), kind_(kind)
{
    setFont(ViewStyle::styledFont(font(), ViewStyle::TextStyle::caption, kind == Kind::prominent));
    setAutoDefault(false);
    if (kind == Kind::link) {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
    }
}

void TextButton::setSymbol(const std::string& name, int pixelSize)
{
    symbol_ = name;
    symbolPx_ = pixelSize;
    drawSymbol();
}

QColor TextButton::labelColor() const
{
    switch (kind_) {
        case Kind::prominent:
            return Color::onTeal(palette());
        case Kind::link:
            // A disabled link keeps the accent at 40% opacity.
            return isEnabled() ? Color::teal(palette()) : Color::withOpacity(Color::teal(palette()), kOffOpacity);
        case Kind::standard:
            break;
    }
    return palette().color(QPalette::ButtonText);
}

QSize TextButton::sizeHint() const
{
    const QSize standard = QPushButton::sizeHint();
    // Text plus padding on each side, 4 for links and 10 otherwise: 60 px of text gives 68 or 80.
    int width = fontMetrics().horizontalAdvance(text()) + 2 * (kind_ == Kind::link ? 4 : 10);
    if (!icon().isNull()) width += iconSize().width() + kSymbolGap;
    if (menu()) {
        // The style draws the menu's arrow beside the text, in a place of its own.
        QStyleOptionButton option;
        initStyleOption(&option);
        width += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    }
    // Never wider than Qt's own hint, only possibly narrower; the height stays Qt's.
    return {std::min(standard.width(), width), standard.height()};
}

void TextButton::paintEvent(QPaintEvent* event)
{
    if (kind_ == Kind::standard) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset 1 px on each side; the focus ring is inset another 1 px with a radius 1 less, so it
    // follows the fill's curve.
    const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (kind_ == Kind::prominent) {
        QColor fill = Color::teal(palette());
        // Pressing darkens the fill, and a disabled button then fades the result to 40%.
        if (isDown()) fill = fill.darker(115);
        if (!isEnabled()) fill = Color::withOpacity(fill, kOffOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(shape, kFillRadius, kFillRadius);
    }
    // The ring shows where the keyboard is, not after every click.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        const QColor ring = kind_ == Kind::prominent ? Color::onTeal(palette()) : Color::teal(palette());
        painter.setPen(QPen(Color::withOpacity(ring, 0.7), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(shape.adjusted(1, 1, -1, -1), kFillRadius - 1, kFillRadius - 1);
    }
    const QColor label = labelColor();
    // Only a pressed link darkens its label; prominent labels keep their colour when pressed.
    paintLabel(painter, kind_ == Kind::link && isDown() ? label.darker(125) : label);
}

void TextButton::paintLabel(QPainter& painter, const QColor& colour)
{
    const QPixmap symbol = icon().isNull() ? QPixmap() : icon().pixmap(iconSize(), devicePixelRatioF());
    const int symbolWidth = symbol.isNull() ? 0 : iconSize().width() + kSymbolGap;
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const QRect inner = rect().adjusted(2, 0, -2, 0);
    // Symbol and text are centred together between 2 px insets, and start at the inner left when
    // they are too wide: with an inner width of 100, a 16 px symbol plus a 4 px gap, and 50 px of
    // text, left = 2 + 15 = 17.
    const int left = inner.left() + std::max(0, (inner.width() - symbolWidth - textWidth) / 2);
    if (!symbol.isNull()) {
        const int top = (height() - iconSize().height()) / 2;
        painter.drawPixmap(QRect(QPoint(left, top), iconSize()), symbol);
    }
    // Mnemonic underlines appear only where the style asks for them; otherwise the & marks are
    // hidden.
    const bool underline = style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this);
    painter.setPen(colour);
    painter.drawText(QRect(left + symbolWidth, 0, inner.right() - left - symbolWidth + 1, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine |
                         (underline ? Qt::TextShowMnemonic : Qt::TextHideMnemonic),
                     text());
}

void TextButton::drawSymbol()
{
    if (symbol_.empty()) return;
    // 0 px means as tall as the font's line height, which is why a font change redraws the symbol.
    const int side = symbolPx_ > 0 ? symbolPx_ : fontMetrics().height();
    setIconSize(QSize(side, side));
    // The icon is a pixmap baked in the label colour, so it must be rebuilt whenever that colour
    // or the size changes.
    setIcon(QIcon(Symbols::pixmap(symbol_, labelColor(), side, devicePixelRatioF())));
}

void TextButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    const QEvent::Type type = event->type();
    // Palette, font and enabled state all feed the symbol's colour or size.
    if (type == QEvent::PaletteChange || type == QEvent::FontChange || type == QEvent::EnabledChange) drawSymbol();
}

}  // namespace norvex
