/*
 * Keeps the desktop's two session window controllers and builds the window services they use. The
 * idle window is made lazily from the recorder's idle store the first time a window is opened. The
 * session window is replaced each time a session's store arrives, and openWindow prefers it over
 * the idle one. desktopWindowServices gathers the scheduler, clock, HTTP client, motion setting,
 * browser and page factories that every controller receives.
 */
#include "app/core/adapters/SessionWindows.h"

#include "app/core/App.h"
#include "app/core/adapters/SessionStoreAdapter.h"
#include "app/windows/SessionWindowController.h"
#include "platform/desktop/linux/PortalMotionSettings.h"
#include "platform/x11/linux/XcbFloatingWindowHints.h"
#include "settings/agents/AgentSetupView.h"
#include "settings/page/SettingsView.h"
#include "util/Log.h"
#include "util/ProcessConstants.h"

#include <QGuiApplication>

namespace norvex {

SessionWindows::SessionWindows(WindowServices services, std::function<std::shared_ptr<App>()> app)
    : services_(std::move(services)), app_(std::move(app))
{
}

SessionWindows::~SessionWindows() = default;

void SessionWindows::openWindow()
{
    // An existing session window wins over the idle one and is restored the same way.
    if (session_) {
        session_->show(true);
        return;
    }
    if (!idle_) {
        const std::shared_ptr<App> app = app_();
        // The recorder may not exist yet, or its idle store may have no window side. Then nothing
        // opens, and a later call tries again.
        if (!app) return;
        const std::shared_ptr<SessionStore> store = SessionStoreAdapter::storeOf(app->idleStore());
        if (!store) return;
        idle_ = std::make_unique<SessionWindowController>(store, services_);
    }
    idle_->show(true);
}

bool SessionWindows::hideWindows()
{
    // Read before the loop hides both, so the result reports what was showing before this call.
    const bool showing = (session_ && session_->isShown()) || (idle_ && idle_->isShown());
    for (const auto& window : {session_.get(), idle_.get()})
        if (window) window->hide();
    return showing;
}

void SessionWindows::makeSessionWindow(const std::shared_ptr<AppStore>& store)
{
    const std::shared_ptr<SessionStore> sessionStore = SessionStoreAdapter::storeOf(store);
    if (!sessionStore) {
        log("windows: the session's store has no window");
        return;
    }
    // Assigning destroys the previous controller. When the store has no window side, the return
    // above keeps the previous one.
    session_ = std::make_unique<SessionWindowController>(sessionStore, services_);
}

void SessionWindows::showSessionWindow()
{
    // false keeps the last look (bubble or panel), unlike openWindow's true.
    if (session_) session_->show(false);
}

WindowServices desktopWindowServices(std::shared_ptr<Scheduler> main, std::shared_ptr<const Clock> clock,
                                     std::shared_ptr<HttpClient> http, std::shared_ptr<Defaults> defaults)
{
    WindowServices services;
    services.views = {std::move(main), std::move(clock), std::make_shared<PortalMotionSettings>(), systemBrowser(),
                      std::move(http)};
    services.defaults = std::move(defaults);
    // Floating window hints are set only on the xcb platform; elsewhere hints keeps its default.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        services.hints = std::make_shared<XcbFloatingWindowHints>();
    services.pages.settings = [](const std::shared_ptr<SessionStore>& store, const ViewContext&) -> QWidget* {
        return new SettingsView(store, CANCEL_WINDOW);
    };
    services.pages.agentSetup = [](const std::shared_ptr<SessionStore>& store, const ViewContext&) -> QWidget* {
        return new AgentSetupView(store);
    };
    return services;
}

}  // namespace norvex
