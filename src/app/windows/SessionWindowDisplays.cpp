// The agent display panels: opened on demand, shown only beside the full session panel.
#include "app/windows/SessionWindowController.h"

#include "app/windows/panels/DisplayPanel.h"
#include "app/windows/panels/SessionPanel.h"
#include "store/DisplayModel.h"
#include "views/display/DisplayView.h"

#include <algorithm>

namespace norvex {

void SessionWindowController::openDisplay(const std::string& id)
{
    // An unknown id opens nothing.
    const std::shared_ptr<DisplayModel> model = store_->displayModel(id);
    if (!model) return;
    DisplayPanel* panel = displayPanel(id);
    // A panel is made once per id and kept in `displayPanels_`, even after it is closed.
    if (!panel) panel = makeDisplayPanel(id, model);
    // The id is added only once, keeping the order in which displays were first opened.
    if (std::find(openDisplays_.begin(), openDisplays_.end(), id) == openDisplays_.end()) openDisplays_.push_back(id);
    model->setOpen(true);
    // A panel that is already visible keeps where it is.
    if (!panel->isVisible()) setFrameOf(*panel, displayStartFrame(id));
    syncDisplays();
    panel->show();
    panel->raise();
}

void SessionWindowController::syncDisplays()
{
    // Display panels may show only while the full panel is visible and not minimized.
    const bool mayShow = panel_->isVisible() && !isMini_;
    for (const auto& [id, panel] : displayPanels_) {
        const bool open = std::find(openDisplays_.begin(), openDisplays_.end(), id) != openDisplays_.end();
        if (mayShow && open) {
            if (!panel->isVisible()) {
                panel->show();
                panel->raise();
            }
        } else if (panel->isVisible()) {
            panel->hide();
        }
    }
}

DisplayPanel* SessionWindowController::makeDisplayPanel(const std::string& id,
                                                        const std::shared_ptr<DisplayModel>& model)
{
    auto panel =
        std::make_unique<DisplayPanel>(services_.hints, services_.views.main, new DisplayView(model, services_.views));
    // An empty agent name gives the title "norvex".
    const std::string& agent = model->meta().agent;
    // A title's "[*]" would be taken as the unsaved-changes mark; doubled, it shows as written.
    panel->setWindowTitle(QString::fromStdString(agent.empty() ? std::string("norvex") : agent)
                              .replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
    panel->displayId = id;
    panel->resize(int(PanelSizes::kDisplayWidth), int(PanelSizes::kDisplayHeight));
    // Both lambdas capture `id` by value, since the panel outlives any caller's string.
    connect(panel.get(), &FloatingPanel::closed, this, [this, id] { displayClosed(id); });
    connect(panel.get(), &FloatingPanel::moved, this, [this, id] { displayMoved(id); });
    DisplayPanel* made = panel.get();
    displayPanels_.emplace(id, std::move(panel));
    return made;
}

void SessionWindowController::displayClosed(const std::string& id)
{
    // Closing only removes the id from the open list; the panel stays in the map for a later
    // `openDisplay`.
    openDisplays_.erase(std::remove(openDisplays_.begin(), openDisplays_.end(), id), openDisplays_.end());
    const auto& models = store_->displayModels();
    // The model is looked up again by id; if it no longer exists, nothing is marked closed.
    if (auto found = models.find(id); found != models.end()) found->second->setOpen(false);
}

}  // namespace norvex
