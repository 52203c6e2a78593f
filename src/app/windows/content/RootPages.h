#pragma once

#include "views/ViewContext.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace norvex {

class SessionStore;

// The pages of the session window that another folder builds: the settings page and the agent
// setup page. Each maker builds its page over the store.
struct RootPageMakers {
    using Maker = std::function<QWidget*(const std::shared_ptr<SessionStore>& store, const ViewContext& context)>;
    Maker settings;
    Maker agentSetup;

    // Plain stand-ins that name the page.
    static RootPageMakers placeholders();
    // The settings page and the agent setup page as the program shows them.
    static RootPageMakers appPages();
};

}  // namespace norvex
