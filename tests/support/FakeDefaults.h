/*
 * In-memory JSON defaults keyed by string, each access under one mutex so threads can share them;
 * value() returns a copy, or nothing for an absent key, and remove() of an absent key does
 * nothing.
 */
#pragma once

#include "platform/desktop/Defaults.h"

#include <map>
#include <mutex>

namespace norvex::test {

class FakeDefaults final : public Defaults {
public:
    std::optional<nlohmann::json> value(const std::string& key) const override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        auto found = values_.find(key);
        if (found == values_.end()) return std::nullopt;
        return found->second;
    }
    void set(const std::string& key, const nlohmann::json& value) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        values_[key] = value;
    }
    void remove(const std::string& key) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        values_.erase(key);
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, nlohmann::json> values_;
};

}  // namespace norvex::test
