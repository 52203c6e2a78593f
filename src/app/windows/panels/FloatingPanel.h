#pragma once

#include "util/Scheduler.h"

#include <QMargins>
#include <QPointF>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>

namespace norvex {

class FloatingWindowHints;

// A top-level window of the session: a tool window above other windows and on every desktop, shown
// without taking the keyboard (a click still focuses it unless it refuses focus), hidden and kept
// when closed, and never iconified: a window manager's minimize leaves it where it is and calls
// `minimizeAsked`. Its content never sizes it. Frames are in Qt's coordinates and include the window
// manager's decoration, learnt once the window has been shown. A window manager that was still
// starting up when the window was mapped may have dropped the request: while the window stays shown
// and no window manager has taken it, it is mapped again every few seconds, a few times.
class FloatingPanel : public QWidget {
    Q_OBJECT
public:
    // `hints` may be null (no X server); `scheduler` (the main thread's) may be null when nothing
    // needs to follow the window after it was shown.
    FloatingPanel(Qt::WindowFlags flags, std::shared_ptr<FloatingWindowHints> hints,
                  std::shared_ptr<Scheduler> scheduler, QWidget* content);
    ~FloatingPanel() override;

    QWidget* content() const { return content_; }

    QRect frame() const;
    void setFrame(const QRect& frame);

    // A drag on the window's background moves the window, as its title bar would. The move starts
    // once the pointer has gone the drag distance with the button held, so a click stays a click.
    void setMovableByBackground(bool movable) { movableByBackground_ = movable; }

Q_SIGNALS:
    // The window moved or changed size while shown, by the person or by a call.
    void moved();
    // The person (or the window manager) closed the window; it is hidden now.
    void closed();
    // The window came into sight or went, whoever showed or hid it.
    void visibilityChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Hands the pointer to the window manager, which moves the window until the button is released.
    virtual bool startWindowMove();
    // An iconified panel could be brought back by nothing of the app's.
    virtual void minimizeAsked() {}

private:
    QMargins decoration() const;
    // Once the window manager's decoration is known, the size asked for before is asked for again,
    // until the window manager has placed the window where it was asked. Asking for the decoration
    // can cost round trips to the X server, so it is asked for only a few times after each show.
    void followDecoration();
    static constexpr int kDecorationChecks = 8;
    // Checks after a while that a window manager took the shown window, or there is none.
    void checkTaken(int attemptsLeft);
    static constexpr Millis kTakenWithin{3000};
    static constexpr int kMapAttempts = 5;

    std::shared_ptr<FloatingWindowHints> hints_;
    std::shared_ptr<Scheduler> scheduler_;
    TimerHandle takenCheck_;
    QWidget* content_;
    QMargins learnt_;
    QMargins used_;
    QRect asked_;
    int decorationChecks_ = 0;
    bool movableByBackground_ = false;
    // Where a press on the background went down, until it is released or becomes a move.
    std::optional<QPointF> backgroundPressAt_;
};

}  // namespace norvex
