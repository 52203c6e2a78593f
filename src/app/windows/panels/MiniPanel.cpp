/*
 * Runs the minimized bubble as a frameless panel that never takes focus. A press records where the
 * pointer and the window were, a move shifts the window by the pointer's travel once it passes the
 * slop, and a release reports onMoved or onTap. Both the view's shape callback and setComposited
 * go through followShape, which keeps the mask in step with translucency.
 */
#include "app/windows/panels/MiniPanel.h"

#include "app/windows/content/MiniView.h"

#include <QMouseEvent>

#include <cmath>

namespace norvex {

MiniPanel::MiniPanel(std::shared_ptr<FloatingWindowHints> hints, std::shared_ptr<Scheduler> scheduler,
                     MiniView* content)
    : FloatingPanel(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus, std::move(hints), std::move(scheduler),
                    content),
      view_(content)
{
    // The content ignores the mouse, so presses reach the panel's own handlers below.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Untitled, a window would be listed under the program's file name.
    setWindowTitle(QStringLiteral("norvex"));
    view_->onShapeChanged = [this] { followShape(); };
    view_->setOpaque(true);
    followShape();
}

void MiniPanel::setComposited(bool composited)
{
    if (composited == composited_ || isVisible()) return;
    composited_ = composited;
    setAttribute(Qt::WA_TranslucentBackground, composited);
    // The next show makes the window again, with or without an alpha channel.
    if (testAttribute(Qt::WA_WState_Created)) destroy();
    view_->setOpaque(!composited);
    followShape();
}

void MiniPanel::followShape()
{
    if (composited_) {
        clearMask();
    } else {
        setMask(view_->shape());
    }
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
    // Once the press passes the slop it stays a drag, even if the pointer comes back. A travel of
    // (2, 2), about 2.83 pt, is still a tap; (3, 1), about 3.16 pt, makes it a drag.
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

}  // namespace norvex
