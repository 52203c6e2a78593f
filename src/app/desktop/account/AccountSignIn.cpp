/*
 * Signs the desktop app in and out of a site account through a device key kept in the desktop's
 * secret store, and keeps the app's account fields in step with the site. checkAccount reads the
 * key and, when there is one, sends a bearer-authenticated check. The answer is parsed on the
 * network thread and applied on the main thread by takeAnswer. signIn creates and stores a key
 * when none exists, opens the sign-in page in a browser, then polls checkAccount until an account
 * appears or the check limit passes. Network and timer lambdas hold weak pointers and do nothing
 * once this object is gone.
 */
#include "app/desktop/account/AccountSignIn.h"

#include "app/core/App.h"
#include "app/core/AppDesktop.h"
#include "app/core/SiteAddresses.h"
#include "app/desktop/account/DeviceKeyReading.h"
#include "assistant/VoiceAgentModel.h"
#include "platform/desktop/Defaults.h"
#include "platform/desktop/DeviceKeyStore.h"
#include "platform/desktop/WebAddress.h"
#include "site/SessionAPI.h"
#include "util/Log.h"
#include "util/ProcessConstants.h"

namespace norvex {

namespace {

constexpr Millis kPollLeeway{300};
const char* const kNoBrowserAlert =
    "No web browser opened the sign-in page. Set a default browser on this computer, then sign in again.";

// Every assignment of the account, also of an unchanged one: the stores show it, and a session
// only claimed so far is saved to the account that is now known.
void setAccount(App& app, const std::optional<std::string>& account)
{
    AppState& state = app.state();
    state.account.account = account;
    for (const auto& store : app.shownStores()) store->setAccount(account);
    app.pushPrefs();
    const auto& session = state.recording.session;
    // Only a known account saves the current session; clearing the account leaves the session as
    // it is.
    if (account && session) session->saveToAccount();
}

void setVoiceEnabled(App& app, bool enabled)
{
    if (app.state().account.voiceEnabled == enabled) return;
    app.state().account.voiceEnabled = enabled;
    app.pushPrefs();
}

void tellUser(App& app, const std::string& logLine, const std::string& note)
{
    log(logLine);
    app.state().recording.note = note;
    app.render();
}

}  // namespace

std::shared_ptr<AccountSignIn> AccountSignIn::create(std::weak_ptr<App> app, std::shared_ptr<BrowserLauncher> browser)
{
    return std::shared_ptr<AccountSignIn>(new AccountSignIn(std::move(app), std::move(browser)));
}

AccountSignIn::AccountSignIn(std::weak_ptr<App> app, std::shared_ptr<BrowserLauncher> browser)
    : app_(std::move(app)), browser_(std::move(browser))
{
}

void AccountSignIn::readKey(std::function<void(AccountSignIn&, App&, std::optional<std::string>)> work)
{
    auto app = app_.lock();
    // With the app gone, nothing is read and work never runs.
    if (!app) return;
    const AppDependencies& deps = app->dependencies();
    auto done = whileAlive<std::optional<std::string>>(std::move(work));
    readDeviceKey(deps.site->deviceKey, deps.defaults, std::move(done));
}

void AccountSignIn::checkAccount()
{
    readKey([](AccountSignIn& self, App& app, std::optional<std::string> key) {
        // No stored key means signed out: the account is cleared without asking the site.
        if (!key) return setAccount(app, std::nullopt);
        self.sendCheck(app, *key);
    });
}

void AccountSignIn::sendCheck(App& app, const std::string& key)
{
    HttpRequest request;
    request.url = accountCheckAddress(ORIGINS[0]);
    request.timeout = kCheckTimeout;
    request.headers.emplace_back("Authorization", "Bearer " + key);
    // Parsed on the network thread; applied on the main thread.
    app.dependencies().site->http->send(
        std::move(request), [main = app.dependencies().main, weak = weak_from_this(), key](HttpResult result) {
            const auto* response = std::get_if<HttpResponse>(&result);
            // A transport failure is read as status 0 with an empty body, the same path as an
            // empty response.
            const AccountAnswer answer =
                response ? readAccountAnswer(response->status, response->body) : readAccountAnswer(0, "");
            main->post([weak, key, answer] {
                if (auto self = weak.lock()) self->takeAnswer(key, answer);
            });
        });
}

void AccountSignIn::takeAnswer(const std::string& key, const AccountAnswer& answer)
{
    auto app = app_.lock();
    // An unknown answer leaves every account field as it is.
    if (!app || answer.kind == AccountAnswer::Kind::unknown) return;
    const AppDependencies& deps = app->dependencies();
    // Signed out (or signed in with another key) while the check was under way.
    if (deps.site->deviceKey->current() != key) return;

    AccountFields& fields = app->state().account;
    // The change line is logged before the fields are overwritten, so it compares the old account
    // with the answer.
    if (const auto line = accountChangeLine(fields.account, answer)) log(*line);
    fields.keepAudio = answer.keepAudio;
    fields.keepVideo = answer.keepVideo;
    fields.accountName = answer.name;
    const bool signedIn = answer.kind == AccountAnswer::Kind::signedIn;
    setAccount(*app, signedIn ? std::optional<std::string>(answer.account) : std::nullopt);

    // Voice is turned off at once when signed out. Otherwise it follows the site's voice agent
    // list, fetched after the account is set, and stays off when the fetch gives no list.
    if (!signedIn) return setVoiceEnabled(*app, false);
    VoiceAgentModel::fetch(deps.site, deps.main, [weakApp = app_](std::optional<VoiceAgentList> list) {
        if (auto app = weakApp.lock()) setVoiceEnabled(*app, list && list->enabled);
    });
}

void AccountSignIn::signIn()
{
    readKey([](AccountSignIn& self, App& app, std::optional<std::string> key) {
        // An existing key is reused. Only without one is a fresh key generated and stored, and the
        // page opens only after the store reports that it kept the key.
        if (key) return self.openPageAndPoll(*key);
        const std::string fresh = DeviceKeyStore::generate();
        app.dependencies().site->deviceKey->store(
            fresh, self.whileAlive<bool>([fresh](AccountSignIn& self, App& app, bool kept) {
                if (kept) return self.openPageAndPoll(fresh);
                tellUser(app, "sign-in stopped: the secret store did not keep the device key",
                         "Sign in: the desktop's secret store did not keep the device key.");
            }));
    });
}

void AccountSignIn::openPageAndPoll(const std::string& key)
{
    const auto opened = whileAlive<bool>([](AccountSignIn& self, App& app, bool opened) {
        if (opened) return self.startPoll(app);
        // The address holds the key: neither the log nor the alert names it.
        log("sign-in: no browser opened the sign-in page");
        app.dependencies().seams.desktop->alert(kNoBrowserAlert);
    });
    const std::string page = signInPage(ORIGINS[0], key);
    // A page address that is not a web address is treated like a browser that did not open.
    if (!isWebAddress(page)) return opened(false);
    browser_->open(QUrl(QString::fromStdString(page), QUrl::StrictMode), opened);
}

void AccountSignIn::startPoll(App& app)
{
    AccountFields& fields = app.state().account;
    // Any earlier poll is cancelled first, so a second sign-in never runs two polls.
    fields.accountPoll.cancel();
    // The count and the handle are shared with the timer callback, so each tick can number itself
    // and cancel its own timer.
    auto count = std::make_shared<int>(0);
    auto poll = std::make_shared<TimerHandle>();
    *poll = app.dependencies().main->every(kPollInterval, kPollInterval, kPollLeeway,
                                           [weak = weak_from_this(), count, poll] {
                                               auto self = weak.lock();
                                               if (!self) return poll->cancel();
                                               self->pollTick(++*count, *poll);
                                           });
    fields.accountPoll = *poll;
}

void AccountSignIn::pollTick(int count, const TimerHandle& poll)
{
    auto app = app_.lock();
    // Polling continues only while no account is known and at most kMostPollChecks ticks have run;
    // with a limit of 3, for example, the fourth tick cancels. Each tick that continues starts a
    // fresh checkAccount.
    if (app && !app->state().account.account && count <= kMostPollChecks) return checkAccount();
    poll.cancel();
}

void AccountSignIn::signOut()
{
    auto app = app_.lock();
    if (!app) return;
    app->dependencies().site->deviceKey->forget(whileAlive<bool>([](AccountSignIn&, App& app, bool removed) {
        // A failed removal keeps the account and tells the user with a note.
        if (!removed) {
            tellUser(app, "sign-out stopped: the device key could not be removed from the secret store",
                     "Sign out: the device key could not be removed from the desktop's secret store.");
            return;
        }
        // Else the next read would move the old key back in.
        app.dependencies().defaults->remove("deviceKey");
        // Voice is cleared directly, and setAccount then pushes the prefs once.
        app.state().account.voiceEnabled = false;
        setAccount(app, std::nullopt);
        log("signed out");
    }));
}

}  // namespace norvex
