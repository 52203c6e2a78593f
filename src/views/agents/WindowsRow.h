#pragma once

#include "views/ViewContext.h"
#include "views/agents/AgentsLook.h"
#include "views/look/KeyedWidgets.h"

#include <QScrollArea>

#include <memory>
#include <vector>

class QHBoxLayout;

namespace norvex {

class SessionStore;

// The chips of the agents' display windows, and of the research agent while it works; a display
// chip opens its window. Scrolls sideways instead of wrapping, with a vertical wheel too.
class WindowsRow : public QScrollArea {
public:
    WindowsRow(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent = nullptr);

    // Makes the chip of a worker at work (not a button).
    static QWidget* busyChip(const std::string& label, const std::string& startedISO, const ViewContext& context,
                             QWidget* parent);

    // The chips in order, with what each shows.
    const std::vector<KeyedWidgets<WindowChipLook>::Entry>& chips() const { return chips_.entries(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void render();
    QWidget* chip(const WindowChipLook& look);

    std::shared_ptr<SessionStore> store_;
    ViewContext context_;
    QHBoxLayout* row_;
    KeyedWidgets<WindowChipLook> chips_;
};

}  // namespace norvex
