#pragma once

#include "X11Probe.h"
#include "app/windows/SessionWindowController.h"
#include "app/windows/panels/DisplayPanel.h"
#include "app/windows/panels/MiniPanel.h"
#include "app/windows/panels/SessionPanel.h"
#include "platform/x11/linux/XcbFloatingWindowHints.h"
#include "support/CountingDefaults.h"
#include "support/TestEnvironment.h"
#include "views/ViewsFixture.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvex::test {

// A store's windows on the X server of DISPLAY (for XCB tests 1280 × 800 without a window manager),
// every delay in virtual time.
struct RealWindows : ::testing::Test, ViewsFixture {
    std::shared_ptr<CountingDefaults> windowDefaults = std::make_shared<CountingDefaults>();
    std::function<ScreenLayout()> screens = currentScreenLayout;
    std::unique_ptr<SessionWindowController> controller;

    void SetUp() override
    {
        NORVEX_REQUIRE(requireDisplay);
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            reportMissingService("the windows tests need the xcb platform");
        }
    }
    void TearDown() override { controller.reset(); }

    WindowServices windowServices()
    {
        WindowServices services;
        services.views = context();
        services.defaults = windowDefaults;
        services.hints = std::make_shared<XcbFloatingWindowHints>();
        services.screens = [this] { return screens(); };
        return services;
    }
    SessionWindowController& open(const std::shared_ptr<SessionStore>& shown)
    {
        controller = std::make_unique<SessionWindowController>(shown, windowServices());
        return *controller;
    }
    std::shared_ptr<SessionStore> idleStore() { return SessionStore::createIdle(services(), ORIGINS[0], std::nullopt); }

    // Lets the X server answer what was asked of it and the answers arrive.
    static void settle();
    // Runs events until `window` has `frame` (in Qt's coordinates, with any decoration).
    static bool frameBecomes(const QWidget* window, const QRect& frame);

    void advance(int ms) { time->advance(Millis(ms)); }
};

}  // namespace norvex::test
