/*
 * Chooses the session window's page from the store and shows it in a stacked layout. Each page is
 * built on first need through the makers (the main column directly) and kept in pages_ for later
 * switches. render runs at construction and on each windowChanged signal. Questions about height
 * for a width go only to the page currently shown.
 */
#include "app/windows/content/SessionRootView.h"

#include "views/column/MainColumn.h"
#include "views/look/AccentTint.h"

#include <QStackedLayout>

namespace norvex {

RootPage rootPage(SessionStore::Mode mode, bool showSettings, bool hasSession)
{
    // Agent setup mode wins even while settings are asked for. Example: no agent setup,
    // showSettings false and no session gives settings.
    if (mode == SessionStore::Mode::agentSetup) return RootPage::agentSetup;
    if (showSettings || !hasSession) return RootPage::settings;
    return RootPage::mainColumn;
}

SessionRootView::SessionRootView(std::shared_ptr<SessionStore> store, ViewContext context, RootPageMakers makers,
                                 QWidget* parent)
    : QWidget(parent), store_(std::move(store)), context_(std::move(context)), makers_(std::move(makers))
{
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    // The layout sets no minimum or maximum size on the view from its pages.
    stack_->setSizeConstraint(QLayout::SetNoConstraint);
    tintWithAccent(this);
    connect(store_.get(), &SessionStore::windowChanged, this, &SessionRootView::render);
    render();
}

QWidget* SessionRootView::pageWidget() const
{
    return stack_->currentWidget();
}

// Pages kept out of sight do not size the window.
bool SessionRootView::hasHeightForWidth() const
{
    const QWidget* shown = pageWidget();
    return shown && shown->hasHeightForWidth();
}

int SessionRootView::heightForWidth(int width) const
{
    const QWidget* shown = pageWidget();
    // −1 is Qt's answer for no preferred height.
    return shown ? shown->heightForWidth(width) : -1;
}

void SessionRootView::render()
{
    const RootPage wanted = rootPage(store_->mode(), store_->showSettings(), store_->hasSession());
    auto found = pages_.find(wanted);
    if (found == pages_.end()) {
        QWidget* made = nullptr;
        switch (wanted) {
            case RootPage::agentSetup:
                made = makers_.agentSetup(store_, context_);
                break;
            case RootPage::settings:
                made = makers_.settings(store_, context_);
                break;
            case RootPage::mainColumn:
                made = new MainColumn(store_, context_);
                break;
        }
        // The stack takes the new page as a child, so the view owns it, and pages_ only holds
        // pointers for finding it again.
        stack_->addWidget(made);
        found = pages_.emplace(wanted, made).first;
    }
    page_ = wanted;
    stack_->setCurrentWidget(found->second);
    // The shown page may want another height, so the window is asked to recompute its size.
    updateGeometry();
}

}  // namespace norvex
