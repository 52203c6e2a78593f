/*
 * Secrets live in a map guarded by a mutex, and every read, write and remove posts its callback to
 * the given scheduler instead of calling it inline. The availability flag is checked under the
 * lock, so an unavailable store leaves the map untouched and reports failure. The read counter
 * goes up on every read, including reads made while the store is unavailable.
 */
#pragma once

#include "platform/desktop/SecretStore.h"
#include "util/Scheduler.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace norvex::test {

// In-memory secrets, answered through `answerOn` (as the real store answers later, from its event
// loop). `available = false` behaves as a desktop without a Secret Service or with a locked keyring.
class FakeSecretStore final : public SecretStore {
public:
    explicit FakeSecretStore(std::shared_ptr<Scheduler> answerOn) : answerOn_(std::move(answerOn)) {}

    std::atomic<bool> available{true};
    std::atomic<int> reads{0};

    // A secret already stored before the test starts.
    void seed(const std::string& name, const std::string& secret)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        secrets_[name] = secret;
    }

    void read(const std::string& name, std::function<void(Read)> done) override
    {
        ++reads;
        // While the store is unavailable, this default-constructed Read is what the caller gets.
        Read result;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (available) {
                auto found = secrets_.find(name);
                result = found == secrets_.end() ? Read{Read::Status::missing, {}}
                                                 : Read{Read::Status::found, found->second};
            }
        }
        // The result is captured by value, so changes to the map after this point do not alter an
        // answer that is already queued.
        answerOn_->post([done = std::move(done), result] { done(result); });
    }
    void write(const std::string& name, const std::string& secret, std::function<void(bool)> done) override
    {
        bool stored = false;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (available) secrets_[name] = secret;
            stored = available;
        }
        answerOn_->post([done = std::move(done), stored] { done(stored); });
    }
    void remove(const std::string& name, std::function<void(bool)> done) override
    {
        bool removed = false;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (available) secrets_.erase(name);
            // Removing a name that was never stored still reports true while the store is
            // available.
            removed = available;
        }
        answerOn_->post([done = std::move(done), removed] { done(removed); });
    }

private:
    std::shared_ptr<Scheduler> answerOn_;
    std::mutex mutex_;
    std::map<std::string, std::string> secrets_;
};

}  // namespace norvex::test
