#pragma once

#include "store/StoreFixture.h"
#include "support/FakeMotionSettings.h"
#include "views/ViewContext.h"

#include <QAbstractButton>
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace norvex::test {

// A started store on the fake event stream and HTTP client, in virtual time, with what the views
// need beside it; the store's callbacks count their calls.
struct ViewsFixture : StoreFixture {
    std::shared_ptr<FakeMotionSettings> motion = std::make_shared<FakeMotionSettings>();
    std::vector<QUrl> browsed;
    std::shared_ptr<SessionStore> store;
    std::map<std::string, int> calls;
    std::vector<MenuAction> menuActions;
    std::vector<std::string> openedDisplays;

    explicit ViewsFixture(bool owned = true, std::optional<std::string> claim = std::nullopt,
                          std::optional<std::string> account = std::nullopt)
    {
        SessionInfo info = session(owned, std::move(claim));
        info.started = time->wallNow();
        store = make(info, std::move(account));
        for (const char* name : {"signIn", "pause", "micMute", "stop", "openBrowser", "minimize"}) calls[name] = 0;
        store->onSignIn = [this] { ++calls["signIn"]; };
        store->onPause = [this] { ++calls["pause"]; };
        store->onMicMute = [this] { ++calls["micMute"]; };
        store->onStop = [this] { ++calls["stop"]; };
        store->onOpenBrowser = [this] { ++calls["openBrowser"]; };
        store->onMinimize = [this] { ++calls["minimize"]; };
        store->onMenuAction = [this](MenuAction action) { menuActions.push_back(action); };
        store->onOpenDisplay = [this](const std::string& id) { openedDisplays.push_back(id); };
    }

    ViewContext context()
    {
        ViewContext context;
        context.main = main;
        context.clock = time;
        context.motion = motion;
        context.browser = [this](const QUrl& url) { browsed.push_back(url); };
        context.http = http;
        context.zone = QTimeZone(0);
        return context;
    }

    // The site's snapshot, then its sequence number, through the store's intake.
    void snapshot(const std::string& json)
    {
        store->take("", json);
        store->take("sync", R"({"patchSeq":0})");
    }
    void patch(int seq, const std::string& body)
    {
        store->take("patch", "{\"patchSeq\":" + std::to_string(seq) + "," + body + "}");
    }

    // A real click in the middle of a button.
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
};

}  // namespace norvex::test
