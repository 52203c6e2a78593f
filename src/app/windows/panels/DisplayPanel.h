#pragma once

#include "app/windows/panels/FloatingPanel.h"

#include <optional>
#include <string>

namespace norvex {

// An agent display's window: titled, closable, resizable, not minimizable.
class DisplayPanel : public FloatingPanel {
public:
    DisplayPanel(std::shared_ptr<FloatingWindowHints> hints, std::shared_ptr<Scheduler> scheduler, QWidget* content);

    // The agent display shown, once the controller has set it.
    std::optional<std::string> displayId;
};

}  // namespace norvex
