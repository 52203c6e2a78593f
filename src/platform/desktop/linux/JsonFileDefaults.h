#pragma once

#include "platform/desktop/Defaults.h"

#include <mutex>

namespace norvex {

// Defaults kept in one JSON object file, readable by its owner only, replaced atomically on every
// change. A file that is not a JSON object is moved aside (never lost) and the defaults start empty.
class JsonFileDefaults final : public Defaults {
public:
    // $XDG_CONFIG_HOME/norvex-audio/defaults.json
    static std::string standardPath();

    explicit JsonFileDefaults(std::string path);

    std::optional<nlohmann::json> value(const std::string& key) const override;
    void set(const std::string& key, const nlohmann::json& value) override;
    void remove(const std::string& key) override;

    // Whether the last write reached the disk.
    bool lastWriteSucceeded() const;

private:
    void load();
    void save();

    const std::string path_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    bool lastWriteOk_ = true;
};

}  // namespace norvex
