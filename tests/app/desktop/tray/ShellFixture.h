#pragma once

#include "app/core/AppFixture.h"
#include "app/desktop/tray/DesktopShell.h"
#include "app/desktop/tray/FakeDesktopSessions.h"
#include "support/FakeAccessibilitySwitch.h"
#include "support/FakeAlerts.h"
#include "support/FakeStatusItem.h"

#include <memory>
#include <string>
#include <vector>

namespace norvex::test {

// The app of AppFixture with the real desktop shell in place of the fake desktop seam; the
// shell's own parts are fakes, and what it hands on is written to `handed`.
class ShellFixture : public AppFixture {
protected:
    bool launchFirst() const override { return false; }

    void SetUp() override
    {
        DesktopShellParts parts;
        parts.app = [this] { return app; };
        parts.statusItem = item;
        parts.alerts = alerts;
        parts.accessibility = accessibility;
        parts.sessions = sessions;
        parts.browser = [this](const QUrl& address) { opened.push_back(address.toString().toStdString()); };
        parts.activateApp = [this] { handed.push_back("activate"); };
        ShellDelegates& d = parts.delegates;
        d.cancelCountdown = [this] { handed.push_back("cancelCountdown"); };
        d.continueHere = [this] { handed.push_back("continueHere"); };
        d.cancelStartRetry = [this] { handed.push_back("cancelStartRetry"); };
        d.keepRecording = [this] { handed.push_back("keepRecording"); };
        d.linkAttaching = [this] { handed.push_back("linkAttaching"); };
        d.checkAccount = [this] { handed.push_back("checkAccount"); };
        useParts(parts);
        shell = std::make_shared<DesktopShell>(std::move(parts));
        // The same app, built again on the shell.
        AppDependencies deps = app->dependencies();
        deps.seams.desktop = shell;
        app = App::create(std::move(deps));
        app->launch(true);
        time->runUntilIdle();
        handed.clear();
    }

    // Puts real parts in place of fakes.
    virtual void useParts(DesktopShellParts&) {}

    // Attaches a session page as the app's own start does, with the store's facts set.
    void attachSession(StoreFacts facts = {})
    {
        ASSERT_TRUE(attach(sessionPage()));
        sessions->storeFacts[state().recording.session.get()] = std::move(facts);
        app->render();
    }
    const std::vector<MenuEntry>& openMenu()
    {
        item->click(true);
        EXPECT_FALSE(item->menus.empty());
        return item->menus.back();
    }
    static bool has(const std::vector<MenuEntry>& menu, const std::string& title)
    {
        for (const MenuEntry& entry : menu)
            if (entry.title == title || has(entry.submenu, title)) return true;
        return false;
    }

    std::shared_ptr<FakeStatusItem> item = std::make_shared<FakeStatusItem>();
    std::shared_ptr<FakeAlerts> alerts = std::make_shared<FakeAlerts>();
    std::shared_ptr<FakeAccessibilitySwitch> accessibility = std::make_shared<FakeAccessibilitySwitch>();
    std::shared_ptr<FakeDesktopSessions> sessions = std::make_shared<FakeDesktopSessions>();
    std::shared_ptr<DesktopShell> shell;
    std::vector<std::string> handed;
    std::vector<std::string> opened;
};

}  // namespace norvex::test
