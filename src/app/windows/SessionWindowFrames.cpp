// Where the controller's windows go, and how their frames are remembered.
#include "app/windows/SessionWindowController.h"

#include "app/windows/geometry/FrameText.h"
#include "app/windows/geometry/ScreenSpace.h"
#include "app/windows/panels/DisplayPanel.h"
#include "app/windows/panels/MiniPanel.h"
#include "app/windows/panels/SessionPanel.h"

#include <QPointer>

#include <algorithm>

namespace norvex {

Frame SessionWindowController::frameOf(const FloatingPanel& window) const
{
    return ScreenSpace::current().fromQt(QRectF(window.frame()));
}

void SessionWindowController::setFrameOf(FloatingPanel& window, const Frame& frame)
{
    window.setFrame(ScreenSpace::current().toQt(frame));
}

Frame SessionWindowController::startFrame() const
{
    const auto text = services_.defaults->text(kFrameKey);
    return norvex::startFrame(text ? parseFrame(*text) : std::nullopt, services_.screens());
}

Frame SessionWindowController::panelBase() const
{
    return baseFrame(frameOf(*panel_), startFrame(), services_.screens());
}

Frame SessionWindowController::miniFrame() const
{
    const auto text = services_.defaults->text(kMiniOriginKey);
    const ScreenLayout screens = services_.screens();
    // Whole on a screen: a remembered origin that only touches one, or the corner of a panel that
    // reaches past the screen's edge, would leave a sliver no click reaches.
    return clamped(norvex::miniFrame(text ? parsePoint(*text) : std::nullopt, panelBase(), screens), screens);
}

Frame SessionWindowController::displayStartFrame(const std::string& id) const
{
    const auto text = services_.defaults->text(kDisplayFramePrefix + id);
    const auto position = std::find(openDisplays_.begin(), openDisplays_.end(), id);
    const int index = position == openDisplays_.end() ? 0 : int(position - openDisplays_.begin());
    return norvex::displayStartFrame(text ? parseFrame(*text) : std::nullopt, panelBase(), index, services_.screens());
}

void SessionWindowController::placePanel()
{
    setFrameOf(*panel_, clamped(panelBase(), services_.screens()));
}

void SessionWindowController::panelMoved()
{
    // X11 tells every step of a drag and no end of a resize: the frame is written once the moves
    // have been quiet, and never for a frame the controller set while widened or moving.
    if (!expanded_ && !moving_) panelWrite_.poke();
}

void SessionWindowController::writePanelFrame()
{
    if (!expanded_ && !moving_) services_.defaults->set(kFrameKey, frameText(frameOf(*panel_)));
}

void SessionWindowController::displayMoved(const std::string& id)
{
    auto& write = displayWrites_[id];
    if (!write) {
        write = std::make_unique<QuietTimer>(services_.views.main, services_.views.clock, kQuietMoves, [this, id] {
            if (DisplayPanel* panel = displayPanel(id)) {
                services_.defaults->set(kDisplayFramePrefix + id, frameText(frameOf(*panel)));
            }
        });
    }
    write->poke();
}

void SessionWindowController::miniMoved()
{
    const Frame frame = frameOf(*mini_);
    services_.defaults->set(kMiniOriginKey, pointText({frame.x, frame.y}));
}

}  // namespace norvex
