#pragma once

#include "assistant/SiteFixture.h"
#include "store/SessionStore.h"
#include "support/FakeEventStreamClient.h"

#include <gtest/gtest.h>

namespace norvex::test {

// A session store on the fake HTTP client in virtual time, with a device key stored.
struct StoreFixture : SiteFixture {
    std::shared_ptr<FakeEventStreamClient> events = std::make_shared<FakeEventStreamClient>();
    std::shared_ptr<FakeDefaults> defaults = std::make_shared<FakeDefaults>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::vector<QUrl> opened;  // what went to the browser

    StoreFixture() { keys->store("device-key"); }

    StoreServices services()
    {
        return StoreServices{main,     connection,          events,
                             defaults, clipboard,           [this](const QUrl& url) { opened.push_back(url); },
                             nullptr,  [] { return false; }};
    }
    SessionInfo session(bool owned, std::optional<std::string> claim) const
    {
        SessionInfo info;
        info.site = ORIGINS[0];
        info.page = QUrl(QString::fromStdString(site(std::string("/r/") + kToken)));
        info.token = kToken;
        info.claim = std::move(claim);
        info.owned = owned;
        return info;
    }
    std::shared_ptr<SessionStore> makeStore(bool owned = true, std::optional<std::string> claim = std::nullopt,
                                            std::optional<std::string> account = "me@mail.example")
    {
        return SessionStore::create(services(), session(owned, std::move(claim)), std::move(account));
    }
    std::string runs(const std::string& rest) const { return site(std::string("/api/runs/") + kToken + rest); }
};

// The ways an action's request ends, with the text a failure shows.
struct Outcome {
    const char* name;
    HttpResult result;
    std::string failure;  // "" for success
};

inline HttpResult answered(const std::string& body, int status = 200)
{
    return HttpResponse{status, body};
}

// The three failures every action meets: a refusal with the site's text, a bare 500, no answer.
inline const std::vector<Outcome>& failures()
{
    static const std::vector<Outcome> outcomes = {
        {"refused with a text", answered("Not for this account.\n", 403), "Not for this account."},
        {"500 without a text", answered("", 500), "The site answered 500."},
        {"no answer", TransportError{"timed out", true}, "Could not reach the site."},
    };
    return outcomes;
}

}  // namespace norvex::test
