#pragma once

#include "store/ActionOutcomes.h"
#include "store/StoreFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace norvex::test {

// The account as GET "/api/me" answers it: every assistant setting, a pace and Slack servers.
inline const char* const kAccountReply =
    R"({"email":"ana@mail.example","tavik":true,"tavikVoice":false,"tavikLive":true,"tavikAvatar":"storybook",)"
    R"("tavikCallTools":"named","tavikStopBy":"owner","tavikLeaveBy":"owner","tavikQuietBy":"owner",)"
    R"("tavikCallPeople":["Ana","Bo"],"router":{"sec":30,"minSec":10,"maxSec":120},)"
    R"("afterMeeting":{"emailGuests":false,"slack":null,)"
    R"("slackServers":[{"id":"T01","name":"Harbour team"},{"id":"T02","name":"Ferry & co"}]}})";

// A store on the fake HTTP client in virtual time whose callbacks count their calls: the idle
// window's store, or a session's.
struct PagesFixture : StoreFixture {
    std::shared_ptr<SessionStore> store;
    std::map<std::string, int> calls;
    std::vector<MenuAction> menuActions;
    std::vector<std::pair<Pref, bool>> prefCalls;

    static PagesFixture idle(std::optional<std::string> account) { return PagesFixture(true, std::move(account)); }
    static PagesFixture session(std::optional<std::string> account, bool owned = true,
                                std::optional<std::string> claim = std::nullopt)
    {
        return PagesFixture(false, std::move(account), owned, std::move(claim));
    }

    PagesFixture(bool idleWindow, std::optional<std::string> account, bool owned = true,
                 std::optional<std::string> claim = std::nullopt)
    {
        store = idleWindow ? SessionStore::createIdle(services(), ORIGINS[0], std::move(account))
                           : make(StoreFixture::session(owned, std::move(claim)), std::move(account));
        for (const char* name : {"signIn", "signOut", "start", "pause", "stop", "openBrowser", "minimize"})
            calls[name] = 0;
        store->onSignIn = [this] { ++calls["signIn"]; };
        store->onSignOut = [this] { ++calls["signOut"]; };
        store->onStart = [this] { ++calls["start"]; };
        store->onPause = [this] { ++calls["pause"]; };
        store->onStop = [this] { ++calls["stop"]; };
        store->onOpenBrowser = [this] { ++calls["openBrowser"]; };
        store->onMinimize = [this] { ++calls["minimize"]; };
        store->onMenuAction = [this](MenuAction action) { menuActions.push_back(action); };
        store->onPref = [this](Pref pref, bool on) { prefCalls.emplace_back(pref, on); };
    }
    PagesFixture(PagesFixture&&) = delete;

    // Answers in virtual time, then lays out what they changed, as the event loop would.
    void settle()
    {
        time->runUntilIdle();
        QCoreApplication::sendPostedEvents();
    }

    std::string me(const std::string& rest = "") const { return site("/api/me" + rest); }
    // The body of the latest "METHOD url" request.
    Json::Value sentBody(const std::string& method, const std::string& url) const
    {
        return bodyOf(lastRequest(method, url));
    }
    size_t count(const std::string& method, const std::string& url) const
    {
        size_t found = 0;
        for (const auto& request : http->requests()) found += request.method == method && request.url == url;
        return found;
    }

    // A real click in the middle of a widget, scrolled into view first as a person would.
    static void click(QWidget* widget)
    {
        for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) scroll->ensureWidgetVisible(widget, 0, 0);
        QCoreApplication::sendPostedEvents();
        // A check box takes clicks on its box and title only, not on the rest of its row.
        const QPoint at = qobject_cast<QCheckBox*>(widget) ? QPoint(8, widget->height() / 2) : widget->rect().center();
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    }
};

}  // namespace norvex::test
