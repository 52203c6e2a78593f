#pragma once

#include <optional>
#include <string>

namespace norvex {

// The desktop's secret store. Calls block until the store answers; any thread.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The secret, or nothing when none is stored or the store cannot be reached.
    virtual std::optional<std::string> read(const std::string& name) = 0;
    // Whether the store kept it.
    virtual bool write(const std::string& name, const std::string& secret) = 0;
    // Whether the secret is gone afterwards.
    virtual bool remove(const std::string& name) = 0;
};

}  // namespace norvex
