/*
 * Defaults for tests that counts how often each key is written, while a FakeDefaults holds the
 * values. A test can then check that a change writes a key once, or not at all.
 */
#pragma once

#include "support/FakeDefaults.h"

#include <map>
#include <string>

namespace norvex::test {

// In-memory defaults that count the writes of each key.
class CountingDefaults final : public Defaults {
public:
    std::optional<nlohmann::json> value(const std::string& key) const override { return stored_.value(key); }
    void set(const std::string& key, const nlohmann::json& value) override
    {
        // The write is counted before it is stored, so writing an unchanged value still counts.
        // remove is not counted.
        ++writes[key];
        stored_.set(key, value);
    }
    void remove(const std::string& key) override { stored_.remove(key); }

    int writesOf(const std::string& key) const
    {
        auto found = writes.find(key);
        return found == writes.end() ? 0 : found->second;
    }
    int allWrites() const
    {
        int all = 0;
        for (const auto& [key, count] : writes) all += count;
        return all;
    }

    std::map<std::string, int> writes;

private:
    FakeDefaults stored_;
};

}  // namespace norvex::test
