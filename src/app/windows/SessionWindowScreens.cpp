// The controller's windows when the screens change: each comes back whole onto them, and what is
// remembered is where each is seen.
#include "app/windows/SessionWindowController.h"

#include "app/windows/geometry/ScreenSpace.h"
#include "app/windows/panels/DisplayPanel.h"
#include "app/windows/panels/MiniPanel.h"
#include "app/windows/panels/SessionPanel.h"
#include "views/look/ScreenChanges.h"

namespace norvex {

void SessionWindowController::followScreens()
{
    onScreensChanged(this, [this] { screensChanged(); });
}

void SessionWindowController::screensChanged()
{
    const ScreenLayout screens = services_.screens();
    // Also while widened: a window the screens no longer hold could be reached by nothing, and
    // leaving agent setup returns to a frame on them.
    bringOnScreens(*panel_, screens);
    if (normalFrame_) {
        const ScreenSpace space = ScreenSpace::current();
        normalFrame_ = space.toQt(clamped(space.fromQt(QRectF(*normalFrame_)), screens));
    }
    // Hidden ones too: the open ones come back with the panel at the frame they have.
    for (const auto& [id, display] : displayPanels_) bringOnScreens(*display, screens);
    // A hidden bubble is placed when it shows.
    if (mini_->isVisible()) bringOnScreens(*mini_, screens);

    // Frames are remembered from the primary screen's bottom: where that moved, a window left in
    // place has another frame to remember.
    if (isShown()) panelMoved();
    for (const std::string& id : openDisplays_) displayMoved(id);
    if (mini_->isVisible()) miniMoved();
}

void SessionWindowController::bringOnScreens(FloatingPanel& window, const ScreenLayout& screens)
{
    const Frame current = frameOf(window);
    const Frame inside = clamped(current, screens);
    if (inside != current) setFrameOf(window, inside);
    bringPopupsOnScreens(window, screens);
}

void SessionWindowController::bringPopupsOnScreens(const QWidget& window, const ScreenLayout& screens)
{
    const ScreenSpace space = ScreenSpace::current();
    for (QWidget* popup : window.findChildren<QWidget*>()) {
        if (!popup->isWindow() || !popup->isVisible()) continue;
        const Frame current = space.fromQt(QRectF(popup->frameGeometry()));
        const Frame inside = clamped(current, screens);
        // A pop-up keeps its size: one larger than the screen shows its top left.
        if (inside != current) popup->move(space.toQt(inside).topLeft());
    }
}

}  // namespace norvex
