/*
 * Owns the bot window: a top-level widget made on the first show and kept afterwards, holding one
 * VoiceAgentView over a model from the factory. Each show resizes the window, centres it on the
 * primary screen, raises it, and then tells the model it is open. An event filter turns the
 * window's close event into cancelPoll on the model. A screen-change hook pulls the visible window
 * back onto its screen.
 */
#include "views/assistant/VoiceAgentWindow.h"

#include "assistant/VoiceAgentModel.h"
#include "views/assistant/VoiceAgentView.h"
#include "views/look/ScreenChanges.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace norvex {

VoiceAgentWindow::VoiceAgentWindow(ModelFactory makeModel, BrowserOpener openBrowser, QObject* parent)
    : QObject(parent), makeModel_(std::move(makeModel)), openBrowser_(std::move(openBrowser))
{
}

VoiceAgentWindow::~VoiceAgentWindow() = default;

void VoiceAgentWindow::show()
{
    if (!window_) {
        // The model is made before the view, which takes its raw pointer. Because model_ is
        // declared before window_, the window and its view are destroyed before the model.
        model_ = makeModel_();
        window_ = std::make_unique<QWidget>(
            // Above the session's panels, which stay above other windows.
            nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                         Qt::WindowStaysOnTopHint);
        window_->setWindowTitle(QStringLiteral("Send norvex notes"));
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(new VoiceAgentView(model_.get(), openBrowser_, window_.get()));
        window_->installEventFilter(this);
        // The hook is registered only when the window is first created, so repeated calls to show
        // add no more hooks.
        onScreensChanged(this, [this] { keepOnScreen(); });
    }
    // adjustSize runs before centring, so the frame size used below matches the current content.
    window_->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window_->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    // open runs after the window is visible, on every show, including when the kept window is
    // shown again.
    model_->open();
}

bool VoiceAgentWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_.get() && event->type() == QEvent::Close) windowWillClose();
    // The close event is passed on unchanged, so closing still goes ahead as usual.
    return QObject::eventFilter(watched, event);
}

void VoiceAgentWindow::keepOnScreen()
{
    if (!window_ || !window_->isVisible()) return;
    const QScreen* screen = window_->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window_->frameGeometry();
    if (area.contains(frame)) return;
    // A window larger than the area shows its top left.
    const int left = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int top = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    window_->move(left, top);
}

void VoiceAgentWindow::windowWillClose()
{
    if (model_) model_->cancelPoll();
}

}  // namespace norvex
