#pragma once

#include "platform/desktop/SecretStore.h"

namespace norvex {

// Secrets in the desktop's Secret Service through QtKeychain. There is no plain-file fallback:
// when no Secret Service answers, reads fail and writes fail. Main thread only.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(std::string service = "norvex-audio");

    void read(const std::string& name, std::function<void(Read)> done) override;
    void write(const std::string& name, const std::string& secret, std::function<void(bool stored)> done) override;
    void remove(const std::string& name, std::function<void(bool removed)> done) override;

private:
    std::string service_;
};

}  // namespace norvex
