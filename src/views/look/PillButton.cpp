/*
 * A button that paints its own rounded fill and outline behind a horizontal row of child widgets.
 * Its size hints are the row layout's. The children ignore the mouse, so the button itself takes
 * every click. The pressed and focused states change only what is painted.
 */
#include "views/look/PillButton.h"

#include "views/look/Color.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace norvex {

PillButton::PillButton(QWidget* parent) : QAbstractButton(parent)
{
    row_ = new QHBoxLayout(this);
    // The row has zero margins, so the shape hugs its widgets unless the caller pads the row.
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(4);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The shape is drawn here, not as the desktop's button: labels in the row keep their own text
    // colour instead of taking the button's.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
}

void PillButton::addToRow(QWidget* widget, int stretch)
{
    // Without this, a child label would swallow presses over it and the button would never see
    // them.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    row_->addWidget(widget, stretch, Qt::AlignVCenter);
}

void PillButton::setFill(const Tint& fill)
{
    if (fill == fill_) return;
    fill_ = fill;
    update();
}

void PillButton::setOutline(const Tint& outline, double width)
{
    if (outline == outline_ && width == outlineWidth_) return;
    outline_ = outline;
    outlineWidth_ = width;
    update();
}

void PillButton::setRadius(double radius)
{
    radius_ = radius;
    update();
}

QSize PillButton::sizeHint() const
{
    return row_->sizeHint();
}

QSize PillButton::minimumSizeHint() const
{
    return row_->minimumSize();
}

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = outline_.visible ? outlineWidth_ / 2 : 0;
    const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const double radius = radius_ >= 0 ? radius_ : shape.height() / 2;
    QColor fill = fill_.resolve(palette());
    // When pressed, a visible fill is darkened. Without a fill, a faint 8% wash of the text colour
    // shows the press instead.
    if (isDown()) fill = fill_.visible ? fill.darker(115) : Color::withOpacity(palette().color(QPalette::Text), 0.08);
    // A fill with zero alpha paints no brush at all.
    painter.setBrush(fill.alpha() ? QBrush(fill) : Qt::NoBrush);
    painter.setPen(outline_.visible ? QPen(outline_.resolve(palette()), outlineWidth_) : Qt::NoPen);
    painter.drawRoundedRect(shape, radius, radius);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        // The focus ring sits 1 px inside the shape with the same corner radius, over the fill and
        // outline.
        painter.drawRoundedRect(shape.adjusted(1, 1, -1, -1), radius, radius);
    }
}

void PillButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // A palette change only needs a repaint, since the size depends on the row alone.
    if (event->type() == QEvent::PaletteChange) update();
}

}  // namespace norvex
