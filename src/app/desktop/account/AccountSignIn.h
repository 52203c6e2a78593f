#pragma once

#include "app/desktop/AccountAnswer.h"
#include "platform/desktop/BrowserLauncher.h"
#include "util/Scheduler.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace norvex {

class App;

// The recorder's account: the device key, the sign-in page and its poll, the account check and
// signing out. What it learns lives in the app's account fields (`App::state().account`), which the
// menu and the status item read; every assignment of the account pushes it into both stores.
// Main thread; it reaches the app weakly and does nothing once the app is gone.
class AccountSignIn : public std::enable_shared_from_this<AccountSignIn> {
public:
    static constexpr Millis kPollInterval{3000};
    static constexpr int kMostPollChecks = 40;
    static constexpr Millis kCheckTimeout{60000};

    // The sign-in page opens through `browser`.
    static std::shared_ptr<AccountSignIn> create(std::weak_ptr<App> app, std::shared_ptr<BrowserLauncher> browser);

    // Asks the first origin whose account the device key is bound to; without a key the app counts
    // as signed out and nothing is sent.
    void checkAccount();
    // Makes and stores a device key when none is stored, opens the sign-in page with it, and checks
    // every 3 s until an account is known, at most 40 times. A key the secret store did not keep
    // stops it with a note: the browser would bind a key that is never sent. A page that no browser
    // opened stops it with an alert.
    void signIn();
    // Removes the device key and signs out; when the key could not be removed, says so and stays
    // signed in.
    void signOut();

private:
    AccountSignIn(std::weak_ptr<App> app, std::shared_ptr<BrowserLauncher> browser);

    // `work` with the answer, while this and the app still exist.
    template <typename Answer>
    std::function<void(Answer)> whileAlive(std::function<void(AccountSignIn&, App&, Answer)> work)
    {
        return [weak = weak_from_this(), work = std::move(work)](Answer answer) {
            auto self = weak.lock();
            auto app = self ? self->app_.lock() : nullptr;
            if (app) work(*self, *app, std::move(answer));
        };
    }
    // The device key, moving an old one in first.
    void readKey(std::function<void(AccountSignIn&, App&, std::optional<std::string>)> work);
    void sendCheck(App& app, const std::string& key);
    // An answer for a key that is no longer stored is dropped.
    void takeAnswer(const std::string& key, const AccountAnswer& answer);
    void openPageAndPoll(const std::string& key);
    void startPoll(App& app);
    void pollTick(int count, const TimerHandle& poll);

    std::weak_ptr<App> app_;
    std::shared_ptr<BrowserLauncher> browser_;
};

}  // namespace norvex
