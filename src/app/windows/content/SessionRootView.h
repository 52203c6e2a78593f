#pragma once

#include "app/windows/content/RootPages.h"
#include "store/SessionStore.h"

#include <QWidget>

#include <map>
#include <memory>

class QStackedLayout;

namespace norvex {

enum class RootPage { agentSetup, settings, mainColumn };

// The page the session window shows: agent setup first, then settings, then the session's column;
// the idle store, which has no session, always shows settings.
RootPage rootPage(SessionStore::Mode mode, bool showSettings, bool hasSession);

// The session window's content: the chosen page over the window's background, in the accent tint.
// Each page is built the first time it shows and kept. Its height for a width is the shown page's.
class SessionRootView : public QWidget {
public:
    SessionRootView(std::shared_ptr<SessionStore> store, ViewContext context, RootPageMakers makers,
                    QWidget* parent = nullptr);

    RootPage page() const { return page_; }
    QWidget* pageWidget() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    void render();

    std::shared_ptr<SessionStore> store_;
    ViewContext context_;
    RootPageMakers makers_;
    QStackedLayout* stack_;
    std::map<RootPage, QWidget*> pages_;
    RootPage page_ = RootPage::mainColumn;
};

}  // namespace norvex
