#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// The app's user defaults: named values that keep Boolean, number, text, list and dictionary
// apart. Any thread.
class Defaults {
public:
    virtual ~Defaults() = default;

    virtual std::optional<nlohmann::json> value(const std::string& key) const = 0;
    virtual void set(const std::string& key, const nlohmann::json& value) = 0;
    virtual void remove(const std::string& key) = 0;

    // A switch that counts as on when missing or not a Boolean.
    bool switchOn(const std::string& key) const
    {
        const auto stored = value(key);
        return !stored || !stored->is_boolean() || stored->get<bool>();
    }
    // A text, or nothing when missing or not a text.
    std::optional<std::string> text(const std::string& key) const
    {
        const auto stored = value(key);
        if (!stored || !stored->is_string()) return std::nullopt;
        return stored->get<std::string>();
    }
    // A list of texts; empty when missing, not a list, or holding anything but texts.
    std::vector<std::string> textList(const std::string& key) const
    {
        const auto stored = value(key);
        std::vector<std::string> result;
        if (!stored || !stored->is_array()) return result;
        for (const auto& element : *stored) {
            if (!element.is_string()) return {};
            result.push_back(element.get<std::string>());
        }
        return result;
    }
};

}  // namespace norvex
