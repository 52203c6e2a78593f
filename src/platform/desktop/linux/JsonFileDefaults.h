#pragma once

#include "platform/desktop/Defaults.h"

#include <mutex>

namespace norvex {

// Defaults kept in one JSON object file, readable by its owner only, replaced atomically on every
// change. What is on disk is never lost: a file that cannot be read as a JSON object (damaged, not
// a regular file, unreadable, over 1 MiB) is moved aside under a name of its own and the defaults
// start empty; when it cannot be moved, the defaults live in memory only and the file is never
// written over.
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
    bool inMemoryOnly_ = false;  // a file that could not be moved aside is in the way
};

}  // namespace norvex
