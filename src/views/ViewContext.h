#pragma once

#include "platform/desktop/MotionSettings.h"
#include "platform/desktop/WebAddress.h"
#include "platform/net/HttpClient.h"
#include "util/Clock.h"
#include "util/Scheduler.h"

#include <QTimeZone>

#include <memory>

namespace norvex {

// What the session views take from the program besides the store: the main thread's scheduler and
// clock, the desktop's motion setting, the browser, and HTTP for display pictures. Main thread.
struct ViewContext {
    std::shared_ptr<Scheduler> main;
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<const MotionSettings> motion;
    BrowserOpener browser;
    std::shared_ptr<HttpClient> http;
    QTimeZone zone = QTimeZone::systemTimeZone();  // for the times shown in tooltips
};

}  // namespace norvex
