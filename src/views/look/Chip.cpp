/*
 * Draws a short text label on a capsule tinted in one colour. The size hint follows the text's
 * width plus fixed insets. Text and font changes rerun layout, while colour and palette changes
 * only repaint.
 */
#include "views/look/Chip.h"

#include "views/look/Color.h"

#include <QEvent>
#include <QPainter>

namespace norvex {

namespace {
// Padding between the capsule's edge and the text; sizeHint and paintEvent both use it, so the
// text always fits the hinted size.
constexpr int kInsetX = 5;
constexpr int kInsetY = 1;
}  // namespace

Chip::Chip(const std::string& text, const Tint& color, QWidget* parent)
    : QWidget(parent), text_(QString::fromStdString(text)), color_(color)
{
    setFont(ViewStyle::sizedFont(font(), 10, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Chip::setText(const std::string& text)
{
    const QString next = QString::fromStdString(text);
    if (next == text_) return;
    text_ = next;
    updateGeometry();
    update();
}

void Chip::setColor(const Tint& color)
{
    if (color == color_) return;
    color_ = color;
    update();
}

QSize Chip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // For example, text 40 px wide in a font 13 px high gives 40 + 10 + 1 = 51 by 13 + 2 = 15.
    return {metrics.horizontalAdvance(text_) + 2 * kInsetX + 1, metrics.height() + 2 * kInsetY};
}

void Chip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = color_.resolve(palette());
    const QRectF shape(rect());
    painter.setPen(Qt::NoPen);
    // The fill scales the resolved colour's own alpha, so a tint at half opacity gets a capsule at
    // 0.5 × 0.18 = 0.09.
    painter.setBrush(Color::withOpacity(color, color.alphaF() * kFillOpacity));
    painter.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    painter.setPen(color);
    painter.drawText(rect().adjusted(kInsetX, kInsetY, -kInsetX, -kInsetY), Qt::AlignCenter | Qt::TextSingleLine,
                     text_);
}

void Chip::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) update();
    // A new font changes sizeHint, so the layout must ask for it again; a palette change only
    // needs a repaint.
    if (event->type() == QEvent::FontChange) updateGeometry();
}

}  // namespace norvex
