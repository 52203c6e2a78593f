#pragma once

#include "app/windows/content/RootPages.h"
#include "app/windows/geometry/ScreenSpace.h"
#include "platform/desktop/Defaults.h"
#include "platform/x11/FloatingWindowHints.h"
#include "views/ViewContext.h"

#include <functional>
#include <memory>

namespace norvex {

// What a session window controller takes from the program.
struct WindowServices {
    ViewContext views;                           // its scheduler runs every delay; its clock the tooltip
    std::shared_ptr<Defaults> defaults;          // remembered frames and the minimized switch
    std::shared_ptr<FloatingWindowHints> hints;  // null without an X server
    std::function<ScreenLayout()> screens = currentScreenLayout;
    RootPageMakers pages = RootPageMakers::placeholders();
};

}  // namespace norvex
