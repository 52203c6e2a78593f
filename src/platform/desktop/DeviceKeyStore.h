#pragma once

#include "platform/desktop/SecretStore.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace norvex {

// The device key, kept only in the secret store. Reads go to the store once, then come from
// memory: this process is the key's only writer. Any thread.
class DeviceKeyStore {
public:
    explicit DeviceKeyStore(std::shared_ptr<SecretStore> store);

    std::optional<std::string> current();
    // False when the secret store did not keep it; the key in memory is then unchanged.
    bool store(const std::string& key);
    bool forget();

    // A fresh key: 32 random bytes in URL-safe Base64 without padding (43 characters).
    static std::string generate();

private:
    std::shared_ptr<SecretStore> store_;
    std::mutex mutex_;
    bool loaded_ = false;
    std::optional<std::string> key_;
};

}  // namespace norvex
