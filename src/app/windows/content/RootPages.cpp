/*
 * Supplies the two sets of makers for the session window's settings and agent setup pages. One set
 * builds placeholder pages that show only a headline and a minimize button, and the other builds
 * the program's real views. Every maker returns a new widget without a parent, which the layout
 * that shows it adopts.
 */
#include "app/windows/content/RootPages.h"

#include "settings/agents/AgentSetupView.h"
#include "settings/page/SettingsView.h"
#include "util/ProcessConstants.h"
#include "views/column/MinimizeButton.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvex {

namespace {

QWidget* placeholder(const QString& title, const std::shared_ptr<SessionStore>& store)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* header = new QHBoxLayout;
    header->addWidget(ViewStyle::plainLabel(title, ViewStyle::TextStyle::headline));
    header->addStretch();
    header->addWidget(new MinimizeButton(store));
    layout->addLayout(header);
    // The stretch keeps the header at the top of the page.
    layout->addStretch();
    return page;
}

}  // namespace

RootPageMakers RootPageMakers::placeholders()
{
    // The store is given to the minimize button, and the view context is not used.
    return {[](const std::shared_ptr<SessionStore>& store, const ViewContext&) {
                return placeholder(QStringLiteral("Settings"), store);
            },
            [](const std::shared_ptr<SessionStore>& store, const ViewContext&) {
                return placeholder(QStringLiteral("Add an agent"), store);
            }};
}

RootPageMakers RootPageMakers::appPages()
{
    return {[](const std::shared_ptr<SessionStore>& store, const ViewContext&) -> QWidget* {
                return new SettingsView(store, CANCEL_WINDOW);
            },
            [](const std::shared_ptr<SessionStore>& store, const ViewContext&) -> QWidget* {
                return new AgentSetupView(store);
            }};
}

}  // namespace norvex
