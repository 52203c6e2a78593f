#pragma once

#include "app/windows/panels/FloatingPanel.h"

#include <QPoint>
#include <QPointF>

#include <functional>
#include <optional>

namespace norvex {

class MiniView;

// The round bubble that stands in for the session window while it is minimized. It never takes
// the keyboard and handles its own left-button presses: a press that stays within 3 pt is a tap,
// one that goes further drags the bubble. Its content sees no mouse button.
class MiniPanel : public FloatingPanel {
public:
    static constexpr double kTapSlopPt = 3.0;

    MiniPanel(std::shared_ptr<FloatingWindowHints> hints, std::shared_ptr<Scheduler> scheduler, MiniView* content);

    // Where a compositor runs the window is translucent and its round edge smooth; without one it
    // is cut to the bubble's shape, which has no room for a rim. Takes effect while hidden: a
    // window's translucency is chosen when it is made.
    void setComposited(bool composited);
    bool composited() const { return composited_; }

    std::function<void()> onTap = [] {};
    std::function<void()> onMoved = [] {};

    // Where the current press went down on screen; nothing between presses.
    const std::optional<QPointF>& downAt() const { return downAt_; }
    bool dragged() const { return dragged_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void followShape();

    MiniView* view_;
    bool composited_ = false;
    std::optional<QPointF> downAt_;
    QPoint originAtDown_;
    bool dragged_ = false;
};

}  // namespace norvex
