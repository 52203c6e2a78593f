#pragma once

#include "platform/desktop/SecretStore.h"
#include "util/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace norvex {

// The device key, kept only in the secret store; the one way to it. Nothing here waits: the key is
// read from the store when this is made and again after a read failed (a keyring still locked at
// login), and kept in memory after a good read, since this process is its only writer.
//
// Any thread. Callbacks run on the secret store's thread (`storeThread`, the main thread), or at
// once on the calling thread when the answer is already known; no lock is held while they run, so
// they may call back in. Whatever is still waiting when this is destroyed is dropped unanswered.
class DeviceKeyStore {
public:
    using KeyDone = std::function<void(std::optional<std::string> key)>;
    using Done = std::function<void(bool ok)>;

    // Starts the first read. Every call into the secret store runs on `storeThread`.
    DeviceKeyStore(std::shared_ptr<SecretStore> store, std::shared_ptr<Scheduler> storeThread);
    ~DeviceKeyStore();

    DeviceKeyStore(const DeviceKeyStore&) = delete;
    DeviceKeyStore& operator=(const DeviceKeyStore&) = delete;

    // What a request needs: the key, or nothing when none is stored or the store cannot be read.
    // Answers at once when the key is known and no change of it is under way; otherwise when the
    // read or change under way ends (a read starts here when the last one failed).
    void read(KeyDone done);

    // The key as known right now, without waiting: nothing also while it is being read or after
    // a failed read.
    std::optional<std::string> current() const;

    // Replaces the stored key. `done` gets whether the store kept it; the key in memory changes only
    // then. Reads asked meanwhile wait for the outcome.
    void store(std::string key, Done done = {});
    // Removes the stored key; `done` gets whether it is gone.
    void forget(Done done = {});

    // A fresh key: 32 random bytes in URL-safe Base64 without padding (43 characters).
    static std::string generate();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace norvex
