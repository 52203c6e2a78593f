#pragma once

#include "platform/desktop/DeviceKeyStore.h"
#include "site/SessionAPI.h"
#include "support/FakeClipboard.h"
#include "support/FakeDefaults.h"
#include "support/FakeHttpClient.h"
#include "support/FakeImageFileChooser.h"
#include "support/FakeSecretStore.h"
#include "support/ManualScheduler.h"
#include "util/ProcessConstants.h"

namespace norvex::test {

// A site behind the fake HTTP client, the main thread in virtual time, and a session on it.
struct SiteFixture {
    static constexpr const char* kToken = "abcdefghijklmnopqrst";

    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    std::shared_ptr<ManualScheduler> main = std::make_shared<ManualScheduler>(time, "main");
    std::shared_ptr<FakeHttpClient> http = std::make_shared<FakeHttpClient>();
    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>(main);
    std::shared_ptr<DeviceKeyStore> keys = std::make_shared<DeviceKeyStore>(secrets, main);
    std::shared_ptr<SiteConnection> connection = std::make_shared<SiteConnection>(SiteConnection{http, keys});
    SessionAPI session{ORIGINS[0], kToken, std::nullopt, connection};

    // The device key's first read done, as in a program that has been running a moment.
    SiteFixture() { settle(); }
    // Work still pending (a poll loop waiting for its next round) holds `main`, whose clock holds
    // the work; a held request's callback holds its sender, which holds `http`. Requests first:
    // releasing a sender may post more work.
    ~SiteFixture()
    {
        http->dropPending();
        time->dropPending();
    }

    // Changes the stored device key and lets the store answer.
    void storeKey(const std::string& key)
    {
        keys->store(key);
        settle();
    }
    void forgetKey()
    {
        keys->forget();
        settle();
    }

    std::function<SessionAPI()> provider() const
    {
        return [api = session] { return api; };
    }

    std::string site(const std::string& path) const { return ORIGINS[0] + path; }
    std::string live(const std::string& rest) const { return site(std::string("/api/live/") + kToken + rest); }

    // The paths of the requests so far, as "METHOD url".
    std::vector<std::string> sent() const
    {
        std::vector<std::string> out;
        for (const auto& request : http->requests()) out.push_back(request.method + " " + request.url);
        return out;
    }
    // The body of the latest request that had one.
    Json::Value lastBody() const
    {
        const auto requests = http->requests();
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->body) return Json::parse(*it->body).value_or(Json::Value());
        return Json::Value();
    }
    void settle() { time->runUntilIdle(); }
};

}  // namespace norvex::test
