#pragma once

#include "app/core/AppDesktop.h"
#include "app/desktop/calls/CallScanner.h"
#include "app/desktop/calls/CallsDesktop.h"
#include "util/Scheduler.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace norvex::test {

inline bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The app's desktop as far as the calls go: what the call parts answer is handed to them, the
// rest does nothing.
class CallsSeam final : public AppDesktop {
public:
    CallsDesktop* calls = nullptr;

    void registerNotifications() override
    {
        if (calls) calls->registerNotifications();
    }
    void showStatusItem() override {}
    void askNotificationPermission(bool logAnswer) override
    {
        if (calls) calls->askNotificationPermission(logAnswer);
    }
    void drawStatus() override {}
    void notify(const Notification& notification) override
    {
        if (calls) calls->notify(notification);
    }
    void removeNotification(const std::string& identifier) override
    {
        if (calls) calls->removeNotification(identifier);
    }
    void alert(const std::string&) override {}
    void activate() override {}
    void openInBrowser(const std::string&) override {}
    void watchCalls() override
    {
        if (calls) calls->watchCalls();
    }
    void stopCountdown() override
    {
        if (calls) calls->stopCountdown();
    }
    void askBot(const std::string& label) override
    {
        if (calls) calls->askBot(label);
    }
    void askBotJoined(const std::string& bot) override
    {
        if (calls) calls->askBotJoined(bot);
    }
    void setMicSilent(bool silent) override
    {
        if (calls) calls->setMicSilent(silent);
    }
    void checkAccount() override {}
    void signIn() override {}
    void signOut() override {}
    void openSession() override {}
    bool mayCaptureScreen() override { return false; }
    void toggleKeyScreens() override {}
    void menuAction(MenuAction action) override
    {
        if (calls && action == MenuAction::fixMic) calls->fixMic();
    }
    void openWindow() override {}
    bool hideWindows() override { return false; }
    void makeSessionWindow(const std::shared_ptr<AppStore>&) override {}
    void showSessionWindow() override {}
};

// Scans answered on the main scheduler from a function, as the worker would; a hung server keeps
// its answers until released, and one that is away answers that it could not be asked.
class FakeCallScanSource final : public CallScanSource {
public:
    FakeCallScanSource(std::shared_ptr<Scheduler> main, std::function<CallScan()> now)
        : main_(std::move(main)), now_(std::move(now))
    {
    }

    bool hung = false;
    bool unreachable = false;
    int asked = 0;

    bool scan(std::function<void(CallScanAnswer)> done) override
    {
        if (pending_) return false;
        pending_ = true;
        ++asked;
        if (hung) {
            held_ = std::move(done);
            return true;
        }
        answer(std::move(done));
        return true;
    }
    // The server answers the scan it held, with what it reports now.
    void release()
    {
        if (held_) answer(std::exchange(held_, nullptr));
    }

private:
    void answer(std::function<void(CallScanAnswer)> done)
    {
        main_->post([this, done = std::move(done), scan = unreachable ? CallScanAnswer() : CallScanAnswer(now_())] {
            pending_ = false;
            done(scan);
        });
    }

    std::shared_ptr<Scheduler> main_;
    std::function<CallScan()> now_;
    std::function<void(CallScanAnswer)> held_;
    bool pending_ = false;
};

}  // namespace norvex::test
