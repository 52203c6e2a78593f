#pragma once

#include "assistant/SiteFixture.h"
#include "platform/desktop/linux/QtClipboard.h"
#include "platform/net/qt/QtEventStreamClient.h"
#include "platform/net/qt/QtHttpClient.h"
#include "store/SessionStore.h"
#include "support/FakeDefaults.h"
#include "support/FakeSecretStore.h"
#include "support/FakeSite.h"
#include "support/ScopedOrigin.h"
#include "util/ThreadScheduler.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace norvex::test {

// Stores that talk to the fake TLS site through the real Qt network stack on the main queue, with
// fakes for the rest: for tests that show them in real windows. Main thread.
struct SiteStoreKit {
    FakeSite site;
    ScopedOrigin origin{site.origin()};
    std::shared_ptr<MainQueue> main = std::make_shared<MainQueue>();
    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>(main);
    std::shared_ptr<DeviceKeyStore> keys = std::make_shared<DeviceKeyStore>(secrets, main);
    std::shared_ptr<QtHttpClient> http = std::make_shared<QtHttpClient>();

    StoreServices services()
    {
        return {main,
                std::make_shared<SiteConnection>(SiteConnection{http, keys}),
                std::make_shared<QtEventStreamClient>(),
                std::make_shared<FakeDefaults>(),
                std::make_shared<QtClipboard>(),
                [](const QUrl&) {},
                std::make_shared<FakeImageFileChooser>(),
                [] { return false; }};
    }

    // The store of session `token` on the site, not started.
    std::shared_ptr<SessionStore> sessionStore(const std::string& token, bool owned, std::optional<std::string> claim,
                                               std::optional<std::string> account)
    {
        SessionInfo info{QUrl(QString::fromStdString(site.origin() + "/r/" + token)),
                         site.origin(),
                         token,
                         std::move(claim),
                         owned,
                         std::chrono::system_clock::now()};
        return SessionStore::create(services(), info, std::move(account));
    }
};

}  // namespace norvex::test
