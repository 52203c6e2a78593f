#include "app/windows/panels/SessionPanel.h"

#include "app/windows/geometry/PanelGeometry.h"

#include <QKeyEvent>

namespace norvex {

namespace {

// X11's modifier bit of Caps Lock in a key event's state.
constexpr quint32 kLockMask = 1u << 1;

}  // namespace

SessionPanel::SessionPanel(std::shared_ptr<FloatingWindowHints> hints, std::shared_ptr<Scheduler> scheduler,
                           QWidget* content)
    : FloatingPanel(
          Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint,
          std::move(hints), std::move(scheduler), content)
{
    setWindowTitle(QStringLiteral("norvex"));
    setMinimumSize(int(PanelSizes::kSessionMinWidth), int(PanelSizes::kSessionMinHeight));
    setMovableByBackground(true);
}

bool SessionPanel::isMinimizeKey(int key, Qt::KeyboardModifiers modifiers, quint32 nativeModifiers)
{
    return key == Qt::Key_M && (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier &&
           !(nativeModifiers & kLockMask);
}

void SessionPanel::keyPressEvent(QKeyEvent* event)
{
    if (isMinimizeKey(event->key(), event->modifiers(), event->nativeModifiers())) {
        event->accept();
        onMinimize();
        return;
    }
    FloatingPanel::keyPressEvent(event);
}

}  // namespace norvex
