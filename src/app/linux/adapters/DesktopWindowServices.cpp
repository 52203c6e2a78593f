/*
 * Gathers what the app's windows need into one WindowServices: the view services (scheduler,
 * clock, portal motion settings, browser and HTTP), the defaults, floating-window hints and the
 * root page makers.
 */
#include "app/linux/adapters/DesktopWindowServices.h"

#include "app/windows/content/RootPages.h"
#include "platform/desktop/linux/PortalMotionSettings.h"
#include "platform/x11/linux/XcbFloatingWindowHints.h"
#include "util/ProcessConstants.h"

#include <QGuiApplication>

namespace norvex {

WindowServices desktopWindowServices(std::shared_ptr<Scheduler> main, std::shared_ptr<const Clock> clock,
                                     std::shared_ptr<HttpClient> http, std::shared_ptr<Defaults> defaults,
                                     BrowserOpener browser)
{
    WindowServices services;
    services.views = {std::move(main), std::move(clock), std::make_shared<PortalMotionSettings>(), std::move(browser),
                      std::move(http)};
    services.defaults = std::move(defaults);
    // Floating-window hints exist only on Qt's xcb platform; on any other platform they stay
    // unset.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        services.hints = std::make_shared<XcbFloatingWindowHints>();
    services.pages = RootPageMakers::appPages();
    return services;
}

}  // namespace norvex
