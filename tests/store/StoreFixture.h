/*
 * Test scaffolding for SessionStore. SignalCounts tallies each change signal of the store by a
 * short name, so a test can assert which signals fired and how often. StoreFixture builds stores
 * on the site fixture's main object and connection, together with a fake event stream, defaults,
 * clipboard and image chooser. A typical test calls session() for the SessionInfo and make() for
 * the store. It then checks outgoing traffic with sentTo, lastRequest and bodyOf. Any address the
 * store asks to open is added to `opened`.
 */
#pragma once

#include "assistant/SiteFixture.h"
#include "store/SessionStore.h"
#include "support/FakeEventStreamClient.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace norvex::test {

// Counts each signal of a store by name.
class SignalCounts {
public:
    explicit SignalCounts(SessionStore& store)
    {
        // Each entry pairs a name with a no-argument signal. A signal that has no entry here has
        // no count, and operator[] throws for its name.
        const std::pair<const char*, void (SessionStore::*)()> signals[] = {
            {"turns", &SessionStore::turnsChanged},
            {"cards", &SessionStore::cardsChanged},
            {"summary", &SessionStore::summaryChanged},
            {"finished", &SessionStore::finishedChanged},
            {"displays", &SessionStore::displaysChanged},
            {"busy", &SessionStore::busyChanged},
            {"window", &SessionStore::windowChanged},
            {"email", &SessionStore::emailChanged},
            {"assistant", &SessionStore::assistantChanged},
            {"seenRev", &SessionStore::seenRevChanged},
            {"translation", &SessionStore::translationChanged},
            {"setup", &SessionStore::setupChanged},
            {"accountSettings", &SessionStore::accountSettingsChanged},
        };
        for (const auto& [name, signal] : signals) {
            // Each name starts at zero, so operator[] works for a signal that never fired, and
            // fired() can leave that name out.
            counts_[name] = 0;
            // The lambda captures `this`, so this object must outlive every emission it counts.
            // Each emission increments the entry that was seeded just above.
            QObject::connect(&store, signal, &store, [this, key = std::string(name)] { ++counts_[key]; });
        }
    }

    // at() throws for an unknown name, so a mistyped name fails the test instead of reading as
    // zero.
    int operator[](const std::string& name) const { return counts_.at(name); }
    // The signals that fired, as "name×count" in name order; "" when none did.
    std::string fired() const
    {
        // The separator is the letter x, and the map keeps names sorted. For example, turns firing
        // twice and busy once gives "busyx1 turnsx2".
        std::string text;
        for (const auto& [name, count] : counts_)
            if (count > 0) text += (text.empty() ? "" : " ") + name + "x" + std::to_string(count);
        return text;
    }
    void clear()
    {
        // Resets every count but keeps all the names, so operator[] still works after a test
        // clears between steps.
        for (auto& entry : counts_) entry.second = 0;
    }

private:
    std::map<std::string, int> counts_;
};

// A session store on the fake HTTP client and event stream, in virtual time.
struct StoreFixture : SiteFixture {
    // These are shared pointers, so the test holds the same fakes that services() hands to the
    // store.
    std::shared_ptr<FakeEventStreamClient> events = std::make_shared<FakeEventStreamClient>();
    std::shared_ptr<FakeDefaults> defaults = std::make_shared<FakeDefaults>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeImageFileChooser> chooser = std::make_shared<FakeImageFileChooser>();
    std::vector<QUrl> opened;

    // Builds a fresh set on each call. The opener lambda captures `this`, so the fixture must
    // outlive any store made from it. The last callable always returns false.
    StoreServices services()
    {
        return {main,     connection,          events,
                defaults, clipboard,           [this](const QUrl& address) { opened.push_back(address); },
                chooser,  [] { return false; }};
    }

    // The address is the site's "/r/" path followed by kToken, with the first entry of ORIGINS.
    // The claim defaults to "claim-1", and passing nullopt gives a session without one. The last
    // field is left empty.
    SessionInfo session(bool owned = false, std::optional<std::string> claim = std::string("claim-1")) const
    {
        return {QUrl(QString::fromStdString(site("/r/") + kToken)), ORIGINS[0], kToken, std::move(claim), owned, {}};
    }

    std::shared_ptr<SessionStore> make(SessionInfo info, std::optional<std::string> account = std::nullopt)
    {
        return SessionStore::create(services(), std::move(info), std::move(account));
    }

    // For example, runs("/x") gives site("/api/runs/" + kToken + "/x").
    std::string runs(const std::string& rest) const { return site(std::string("/api/runs/") + kToken + rest); }

    // The requests so far whose address holds `part`, as "METHOD url".
    std::vector<std::string> sentTo(const std::string& part) const
    {
        std::vector<std::string> matching;
        for (const std::string& request : sent())
            if (request.find(part) != std::string::npos) matching.push_back(request);
        return matching;
    }
    // The latest request for "METHOD url".
    HttpRequest lastRequest(const std::string& method, const std::string& url) const
    {
        // Walks from the newest request back, so the latest match wins. When nothing matches, a
        // default-built HttpRequest is returned.
        const auto all = http->requests();
        for (auto request = all.rbegin(); request != all.rend(); ++request)
            if (request->method == method && request->url == url) return *request;
        return {};
    }
    static Json::Value bodyOf(const HttpRequest& request)
    {
        // A missing body, or one that does not parse, gives a null value, so tests can compare the
        // result without checking first.
        return request.body ? Json::parse(*request.body).value_or(Json::Value()) : Json::Value();
    }
};

}  // namespace norvex::test
