#include "app/windows/panels/MiniPanel.h"

#include <QMouseEvent>
#include <QRegion>

#include <cmath>

namespace norvex {

MiniPanel::MiniPanel(std::shared_ptr<FloatingWindowHints> hints, QWidget* content)
    : FloatingPanel(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus, std::move(hints), content)
{
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MiniPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return FloatingPanel::mousePressEvent(event);
    downAt_ = event->globalPosition();
    originAtDown_ = pos();
    dragged_ = false;
    event->accept();
}

void MiniPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !downAt_) return FloatingPanel::mouseMoveEvent(event);
    const QPointF movement = event->globalPosition() - *downAt_;
    if (std::hypot(movement.x(), movement.y()) > kTapSlopPt) dragged_ = true;
    if (dragged_) move(originAtDown_ + movement.toPoint());
    event->accept();
}

void MiniPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !downAt_) return FloatingPanel::mouseReleaseEvent(event);
    downAt_.reset();
    event->accept();
    if (dragged_) {
        onMoved();
    } else {
        onTap();
    }
}

void MiniPanel::resizeEvent(QResizeEvent* event)
{
    FloatingPanel::resizeEvent(event);
    // Round without a compositor: the window itself is cut to the disc's square circle.
    setMask(QRegion(rect(), QRegion::Ellipse));
}

}  // namespace norvex
