/*
 * Keeps the device key in memory behind a mutex, loading it from the secret store and changing it
 * there through tasks posted to the store's thread. The shared State is captured only weakly by
 * every posted task and store callback, so work that outlives the DeviceKeyStore does nothing.
 * Reads that arrive while a read or change is pending queue in `waiting` and are answered together
 * by answerWaiting once nothing is under way. changeCount lets a read that raced with a kept
 * change drop its older result.
 */
#include "platform/desktop/DeviceKeyStore.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <mutex>
#include <vector>

namespace norvex {

namespace {
const std::string kName = "deviceKey";
}

// Held by shared_ptr so tasks can capture it weakly; enable_shared_from_this lets startRead take
// that weak pointer from inside.
struct DeviceKeyStore::State : std::enable_shared_from_this<State> {
    std::shared_ptr<SecretStore> store;
    std::shared_ptr<Scheduler> storeThread;

    mutable std::mutex mutex;        // guards everything below; never held across a call out
    std::optional<std::string> key;  // valid when `known`
    bool known = false;              // the last read or change reached the store
    bool reading = false;            // a read is under way
    int changesUnderWay = 0;         // writes and removals not yet answered
    std::uint64_t changeCount = 0;   // bumped by every change the store kept
    std::vector<KeyDone> waiting;    // reads to answer when nothing is under way

    // Caller holds the lock.
    void startRead()
    {
        reading = true;
        // Example: changeCount is 3 when the read starts; a store kept before the read answers
        // makes it 4, and finishRead then ignores what the read saw.
        const std::uint64_t changesBefore = changeCount;
        std::weak_ptr<State> weak = weak_from_this();
        storeThread->post([weak, changesBefore] {
            auto self = weak.lock();
            if (!self) return;
            // The callback captures the weak pointer, not `self`, so a pending store call does not
            // keep State alive.
            self->store->read(kName, [weak, changesBefore](SecretStore::Read result) {
                if (auto self = weak.lock()) self->finishRead(result, changesBefore);
            });
        });
    }

    void finishRead(const SecretStore::Read& result, std::uint64_t changesBefore)
    {
        std::unique_lock<std::mutex> lock(mutex);
        reading = false;
        // A change kept meanwhile is newer than what this read saw.
        if (changeCount == changesBefore && result.status != SecretStore::Read::Status::failed) {
            known = true;
            key = result.status == SecretStore::Read::Status::found ? std::optional<std::string>(result.secret)
                                                                    : std::nullopt;
        }
        answerWaiting(lock);
    }

    // `newKey` is nullopt for a removal, so a kept forget leaves the key known to be absent.
    void finishChange(bool kept, std::optional<std::string> newKey, const Done& done)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Counted down whether or not the store kept it, so waiting reads are released either way.
        --changesUnderWay;
        if (kept) {
            key = std::move(newKey);
            known = true;
            ++changeCount;
        }
        answerWaiting(lock);
        // Runs after answerWaiting has released the lock, so `done` may call back into this store.
        if (done) done(kept);
    }

    // Answers the waiting reads when nothing is under way any more; a failed read answers nothing
    // known. Releases the lock.
    void answerWaiting(std::unique_lock<std::mutex>& lock)
    {
        // While anything is in flight the answer may still change; the last one to finish answers
        // the queue.
        if (reading || changesUnderWay > 0) {
            lock.unlock();
            return;
        }
        std::vector<KeyDone> answered;
        // Emptied under the lock, so a read() made from one of these callbacks lands in the fresh
        // list, not the one being walked.
        answered.swap(waiting);
        // After a failed read every waiting caller gets nothing.
        const std::optional<std::string> answer = known ? key : std::nullopt;
        lock.unlock();
        for (KeyDone& done : answered) done(answer);
    }
};

DeviceKeyStore::DeviceKeyStore(std::shared_ptr<SecretStore> store, std::shared_ptr<Scheduler> storeThread)
    : state_(std::make_shared<State>())
{
    state_->store = std::move(store);
    state_->storeThread = std::move(storeThread);
    // startRead expects the lock held; state_ comes from make_shared, so weak_from_this inside it
    // is valid.
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->startRead();
}

DeviceKeyStore::~DeviceKeyStore() = default;

void DeviceKeyStore::read(KeyDone done)
{
    std::unique_lock<std::mutex> lock(state_->mutex);
    if (state_->known && !state_->reading && state_->changesUnderWay == 0) {
        const std::optional<std::string> key = state_->key;
        lock.unlock();
        done(key);
        return;
    }
    state_->waiting.push_back(std::move(done));
    // A change under way with the key already known only waits; a read starts only when the key is
    // unknown and none is running.
    if (!state_->known && !state_->reading) state_->startRead();
}

std::optional<std::string> DeviceKeyStore::current() const
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    // Gives the last known key even while a store is in flight, since `key` changes only once the
    // store kept the new one.
    return state_->known ? state_->key : std::nullopt;
}

void DeviceKeyStore::store(std::string key, Done done)
{
    {
        std::lock_guard<std::mutex> guard(state_->mutex);
        // Counted before posting, so a read() arriving right after waits for this outcome.
        ++state_->changesUnderWay;
    }
    std::weak_ptr<State> weak = state_;
    state_->storeThread->post([weak, key = std::move(key), done = std::move(done)]() mutable {
        auto self = weak.lock();
        if (!self) return;
        // The key is copied into the callback so finishChange installs exactly what was written.
        self->store->write(kName, key, [weak, key, done = std::move(done)](bool stored) {
            if (auto self = weak.lock()) self->finishChange(stored, key, done);
        });
    });
}

void DeviceKeyStore::forget(Done done)
{
    {
        std::lock_guard<std::mutex> guard(state_->mutex);
        ++state_->changesUnderWay;
    }
    std::weak_ptr<State> weak = state_;
    state_->storeThread->post([weak, done = std::move(done)]() mutable {
        auto self = weak.lock();
        if (!self) return;
        self->store->remove(kName, [weak, done = std::move(done)](bool removed) {
            if (auto self = weak.lock()) self->finishChange(removed, std::nullopt, done);
        });
    });
}

std::string DeviceKeyStore::generate()
{
    QByteArray bytes(32, '\0');
    // 32 bytes are filled as 8 quint32 words; 32 is a multiple of 4, so the end pointer falls on a
    // word boundary.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(bytes.data()),
                                         reinterpret_cast<quint32*>(bytes.data() + bytes.size()));
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
}

}  // namespace norvex
