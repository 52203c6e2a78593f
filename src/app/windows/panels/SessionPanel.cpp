/*
 * Builds the session window as a floating panel with a minimize button and holds its least height
 * at what the content needs. Layout requests and resizes both recompute that height: the content's
 * height for the current width, or its minimum size hint when it has no height-for-width. Ctrl+M
 * and the window manager's minimize both end in onMinimize.
 */
#include "app/windows/panels/SessionPanel.h"

#include "app/windows/WindowKeys.h"
#include "app/windows/geometry/PanelGeometry.h"

#include <QKeyEvent>

#include <algorithm>

namespace norvex {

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

bool SessionPanel::event(QEvent* event)
{
    // The base class handles the event first, so the content's layout has already reacted when the
    // height is read.
    const bool handled = FloatingPanel::event(event);
    // What the content needs may have changed: a banner came, a text grew.
    if (event->type() == QEvent::LayoutRequest) holdContentHeight();
    return handled;
}

void SessionPanel::resizeEvent(QResizeEvent* event)
{
    FloatingPanel::resizeEvent(event);
    // A narrower window may need more height.
    holdContentHeight();
}

void SessionPanel::holdContentHeight()
{
    const QWidget* shown = content();
    const int needed = shown->hasHeightForWidth() ? shown->heightForWidth(width()) : shown->minimumSizeHint().height();
    // Example: content that needs 500 at the current width raises the minimum to 500 whenever the
    // session's own least height is below that.
    const int least = std::max(int(PanelSizes::kSessionMinHeight), needed);
    // Only a different value is set, so repeated layout requests do not set the same minimum
    // again.
    if (least != minimumHeight()) setMinimumHeight(least);
}

bool SessionPanel::isMinimizeKey(int key, Qt::KeyboardModifiers modifiers, quint32 nativeModifiers)
{
    return isControlChord(key, Qt::Key_M, modifiers, nativeModifiers);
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
