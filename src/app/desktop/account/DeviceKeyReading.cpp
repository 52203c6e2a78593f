/*
 * Reads the device key from the secret store. When the store has none, it moves a key left in the
 * old settings default into the store before handing it on.
 */
#include "app/desktop/account/DeviceKeyReading.h"

#include "platform/desktop/Defaults.h"
#include "util/Log.h"

namespace norvex {

namespace {
const std::string kOldDefault = "deviceKey";
}

void readDeviceKey(const std::shared_ptr<DeviceKeyStore>& keys, const std::shared_ptr<Defaults>& defaults,
                   DeviceKeyStore::KeyDone done)
{
    // Held weakly: the key store keeps its waiting callbacks.
    std::weak_ptr<DeviceKeyStore> weakKeys = keys;
    keys->read([weakKeys, defaults, done = std::move(done)](std::optional<std::string> key) mutable {
        auto keys = weakKeys.lock();
        // A found key is handed on as it is, and so is a store that is gone, since nothing can be
        // moved into it.
        if (key || !keys) return done(std::move(key));
        std::optional<std::string> old = defaults->text(kOldDefault);
        if (!old) return done(std::nullopt);
        keys->store(*old, [defaults, old, done = std::move(done)](bool kept) {
            // The old default stays in place, so a later read tries the move again.
            if (!kept) {
                log("device key: the secret store did not keep the key from the old settings");
                return done(std::nullopt);
            }
            defaults->remove(kOldDefault);
            log("device key: moved from the old settings into the secret store");
            done(old);
        });
    });
}

}  // namespace norvex
