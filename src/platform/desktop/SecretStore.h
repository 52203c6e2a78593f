#pragma once

#include <functional>
#include <string>

namespace norvex {

// The desktop's secret store. Every call starts the work and returns at once; `done` runs later on
// the thread that made the store (which runs an event loop), never inside the call. Calls are made
// on that thread too.
class SecretStore {
public:
    // What a read found.
    struct Read {
        enum class Status { found, missing, failed } status = Status::failed;
        std::string secret;  // when found
    };

    virtual ~SecretStore() = default;

    // `failed` when the store cannot be reached or is locked.
    virtual void read(const std::string& name, std::function<void(Read)> done) = 0;
    // `done` gets whether the store kept it.
    virtual void write(const std::string& name, const std::string& secret, std::function<void(bool stored)> done) = 0;
    // `done` gets whether the secret is gone afterwards.
    virtual void remove(const std::string& name, std::function<void(bool removed)> done) = 0;
};

}  // namespace norvex
