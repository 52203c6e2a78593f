#include "app/windows/panels/FloatingPanel.h"

#include "app/windows/geometry/WindowDecoration.h"
#include "platform/x11/FloatingWindowHints.h"
#include "util/Log.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>

namespace norvex {

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace

FloatingPanel::FloatingPanel(Qt::WindowFlags flags, std::shared_ptr<FloatingWindowHints> hints,
                             std::shared_ptr<Scheduler> scheduler, QWidget* content)
    : QWidget(nullptr, flags | Qt::Tool | Qt::WindowStaysOnTopHint),
      hints_(std::move(hints)),
      scheduler_(std::move(scheduler)),
      content_(content)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window's size is the controller's; the content takes what it gets.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(content_);
}

FloatingPanel::~FloatingPanel()
{
    takenCheck_.cancel();
}

QMargins FloatingPanel::decoration() const
{
    // A reading taken before the window manager has sized its frame is no decoration; the last
    // known one stands until a sound reading comes.
    if (isVisible()) return decorationBetween(frameGeometry(), geometry()).value_or(learnt_);
    return learnt_;
}

QRect FloatingPanel::frame() const
{
    return geometry().marginsAdded(decoration());
}

void FloatingPanel::setFrame(const QRect& frame)
{
    used_ = decoration();
    asked_ = frame;
    const QRect inner = frame.marginsRemoved(used_);
    if (isVisible()) {
        setGeometry(inner);
        // Qt asks for a move alone with the size the window system reported last, which can be one
        // the window manager is about to replace with the size asked before: the window is asked for
        // all of it.
        if (QWindow* window = windowHandle(); window && window->geometry() != inner) window->setGeometry(inner);
        return;
    }
    // A window's position is its frame's; its size is the inside.
    move(frame.topLeft());
    resize(inner.size());
}

void FloatingPanel::followDecoration()
{
    if (!isVisible() || decorationChecks_ == 0) return;
    --decorationChecks_;
    const auto now = decorationBetween(frameGeometry(), geometry());
    if (!now || now->isNull()) return;
    learnt_ = *now;
    if (!asked_.isValid()) return;
    // Once the window manager shows the window where it was asked, it has taken it: every later move
    // is the person's, and stands.
    if (*now == used_ && frameGeometry() == asked_) {
        decorationChecks_ = 0;
        return;
    }
    // Before that, a frame placed while the window manager was still taking the window may sit where
    // Qt guessed, and a busy window manager can carry out an earlier request after a later one: the
    // window goes back where it was asked.
    setFrame(asked_);
}

void FloatingPanel::showEvent(QShowEvent* event)
{
    // Sent before the window is mapped: the window manager reads the hints as it takes the window.
    if (hints_ && onX11()) hints_->apply(static_cast<WindowId>(winId()));
    decorationChecks_ = kDecorationChecks;
    checkTaken(kMapAttempts);
    QWidget::showEvent(event);
    Q_EMIT visibilityChanged();
}

void FloatingPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT visibilityChanged();
}

void FloatingPanel::checkTaken(int attemptsLeft)
{
    takenCheck_.cancel();
    if (!hints_ || !scheduler_ || !onX11() || attemptsLeft == 0) return;
    takenCheck_ = scheduler_->after(kTakenWithin, [panel = QPointer<FloatingPanel>(this), attemptsLeft] {
        if (!panel || !panel->isVisible()) return;
        if (!panel->hints_->mapAgainIfDropped(static_cast<WindowId>(panel->winId()))) return;
        log("window \"" + panel->windowTitle().toStdString() + "\": no window manager took it; mapped again");
        panel->checkTaken(attemptsLeft - 1);
    });
}

void FloatingPanel::closeEvent(QCloseEvent* event)
{
    event->accept();
    Q_EMIT closed();
}

void FloatingPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    followDecoration();
    if (isVisible()) Q_EMIT moved();
}

void FloatingPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followDecoration();
    if (isVisible()) Q_EMIT moved();
}

void FloatingPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        minimizeAsked();
    }
}

void FloatingPanel::mousePressEvent(QMouseEvent* event)
{
    if (movableByBackground_ && event->button() == Qt::LeftButton) {
        // A window manager asked to move on the press alone keeps moving after a quick release.
        backgroundPressAt_ = event->globalPosition();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FloatingPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!backgroundPressAt_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    event->accept();
    if ((event->globalPosition() - *backgroundPressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    backgroundPressAt_.reset();
    // Where the person takes the window, it stays.
    decorationChecks_ = 0;
    startWindowMove();
}

void FloatingPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && backgroundPressAt_) {
        backgroundPressAt_.reset();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

bool FloatingPanel::startWindowMove()
{
    return windowHandle() && windowHandle()->startSystemMove();
}

}  // namespace norvex
