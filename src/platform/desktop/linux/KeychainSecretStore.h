#pragma once

#include "platform/desktop/SecretStore.h"

namespace norvex {

// Secrets in the desktop's Secret Service through QtKeychain. There is no plain-file fallback:
// when no Secret Service answers, reads give nothing and writes fail.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(std::string service = "norvex-audio");

    std::optional<std::string> read(const std::string& name) override;
    bool write(const std::string& name, const std::string& secret) override;
    bool remove(const std::string& name) override;

private:
    std::string service_;
};

}  // namespace norvex
