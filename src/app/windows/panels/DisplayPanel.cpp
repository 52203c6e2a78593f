/*
 * Builds the agent display window as a floating panel. Its flags give it a title and a close
 * button but no minimize button, and it gets a least size and background dragging.
 */
#include "app/windows/panels/DisplayPanel.h"

#include "app/windows/geometry/PanelGeometry.h"

namespace norvex {

DisplayPanel::DisplayPanel(std::shared_ptr<FloatingWindowHints> hints, std::shared_ptr<Scheduler> scheduler,
                           QWidget* content)
    : FloatingPanel(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint, std::move(hints),
                    std::move(scheduler), content)
{
    setMinimumSize(int(PanelSizes::kDisplayMinWidth), int(PanelSizes::kDisplayMinHeight));
    setMovableByBackground(true);
}

}  // namespace norvex
