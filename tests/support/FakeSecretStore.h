#pragma once

#include "platform/desktop/SecretStore.h"

#include <atomic>
#include <map>
#include <mutex>

namespace norvex::test {

// In-memory secrets; `available = false` behaves as a desktop without a Secret Service.
class FakeSecretStore final : public SecretStore {
public:
    std::atomic<bool> available{true};
    std::atomic<int> reads{0};

    std::optional<std::string> read(const std::string& name) override
    {
        ++reads;
        std::lock_guard<std::mutex> guard(mutex_);
        if (!available) return std::nullopt;
        auto found = secrets_.find(name);
        if (found == secrets_.end()) return std::nullopt;
        return found->second;
    }
    bool write(const std::string& name, const std::string& secret) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!available) return false;
        secrets_[name] = secret;
        return true;
    }
    bool remove(const std::string& name) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!available) return false;
        secrets_.erase(name);
        return true;
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> secrets_;
};

}  // namespace norvex::test
