/*
 * Paints a widget's background as a rounded shape from a fill tint, an outline tint, an outline
 * width and a radius. Each setter stores its value and asks for a repaint, and paintEvent reads
 * them all together.
 */
#include "views/look/CapsuleBox.h"

#include <QPainter>

namespace norvex {

CapsuleBox::CapsuleBox(QWidget* parent) : QWidget(parent) {}

void CapsuleBox::setFill(const Tint& fill)
{
    // An unchanged tint skips the repaint. setRadius has no such check and always repaints.
    if (fill == fill_) return;
    fill_ = fill;
    update();
}

void CapsuleBox::setOutline(const Tint& outline, double width)
{
    if (outline == outline_ && width == outlineWidth_) return;
    outline_ = outline;
    outlineWidth_ = width;
    update();
}

void CapsuleBox::setRadius(double radius)
{
    radius_ = radius;
    update();
}

void CapsuleBox::paintEvent(QPaintEvent*)
{
    // With neither tint visible nothing is drawn, and the box stays transparent.
    if (!fill_.visible && !outline_.visible) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is drawn inside the shape.
    const double inset = outline_.visible ? outlineWidth_ / 2 : 0;
    const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // A negative radius gives a capsule. For example, a 30 px tall box with a 1 px outline is
    // inset 0.5 on each side, giving a shape 29 high and a radius of 14.5.
    const double radius = radius_ >= 0 ? radius_ : shape.height() / 2;
    painter.setBrush(fill_.visible ? QBrush(fill_.resolve(palette())) : Qt::NoBrush);
    painter.setPen(outline_.visible ? QPen(outline_.resolve(palette()), outlineWidth_) : Qt::NoPen);
    painter.drawRoundedRect(shape, radius, radius);
}

}  // namespace norvex
