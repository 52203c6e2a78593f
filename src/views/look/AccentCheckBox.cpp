/*
 * Paints a check box with the desktop style drawing its label and focus frame, then draws the
 * indicator box itself on top. An unchecked box is outlined in the secondary colour over the base
 * colour. A ticked or partial box is filled with the teal accent, darker while pressed, and marked
 * in the on-teal colour.
 */
#include "views/look/AccentCheckBox.h"

#include "views/look/Color.h"

#include <algorithm>

#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace norvex {

namespace {

constexpr double kBoxRadius = 3.0;
constexpr double kOffOpacity = 0.4;

void drawBox(QPainter& painter, const QRectF& box, Qt::CheckState state, bool down, const QPalette& palette)
{
    const QColor accent = Color::teal(palette);
    if (state == Qt::Unchecked) {
        painter.setPen(QPen(Color::secondary(palette), 1.0));
        painter.setBrush(palette.color(QPalette::Base));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(down ? accent.darker(115) : accent);
    }
    painter.drawRoundedRect(box, kBoxRadius, kBoxRadius);
    if (state == Qt::Unchecked) return;
    const double side = box.width();
    // The stroke is an eighth of the side but never under 1.5; a 16-pixel box gets 2.
    painter.setPen(QPen(Color::onTeal(palette), std::max(1.5, side / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    QPainterPath mark;
    if (state == Qt::PartiallyChecked) {
        // The partial state is a level dash through the middle, inset 28% of the side from each
        // edge.
        mark.moveTo(box.left() + side * 0.28, box.center().y());
        mark.lineTo(box.right() - side * 0.28, box.center().y());
    } else {
        // The tick's three points are fractions of the side, so it scales with the box.
        mark.moveTo(box.left() + side * 0.24, box.top() + side * 0.52);
        mark.lineTo(box.left() + side * 0.42, box.top() + side * 0.70);
        mark.lineTo(box.left() + side * 0.76, box.top() + side * 0.32);
    }
    painter.drawPath(mark);
}

}  // namespace

AccentCheckBox::AccentCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

void AccentCheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!text().isEmpty()) {
        QStyleOptionButton label = option;
        label.rect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
        painter.drawControl(QStyle::CE_CheckBoxLabel, label);
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // The box is 2 pixels smaller than the style's indicator and centred in it; an 18 by 16
    // indicator gives a 14-pixel square.
    const double side = std::min(indicator.width(), indicator.height()) - 2;
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(indicator).center());
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled box is drawn at 40% opacity rather than in disabled palette colours.
    if (!isEnabled()) painter.setOpacity(kOffOpacity);
    // Insetting by half a pixel puts the 1-pixel outline on whole pixels so it draws crisp.
    drawBox(painter, box.adjusted(0.5, 0.5, -0.5, -0.5), checkState(), isDown(), palette());
}

}  // namespace norvex
