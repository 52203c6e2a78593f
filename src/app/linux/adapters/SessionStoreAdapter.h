/*
 * Declares the adapter that forwards each `AppStore` call to a single `SessionStore`, and the
 * factory that builds these adapters on one shared `StoreServices`. Apart from the two callback
 * setters, every call forwards one to one, so the adapter keeps no state of its own beyond the
 * store pointer.
 */
#pragma once

#include "app/core/AppStore.h"
#include "store/SessionStore.h"

#include <memory>

namespace norvex {

// The app's view of one real session store. Main thread.
class SessionStoreAdapter final : public AppStore {
public:
    // Every method dereferences `store_`, so it must not be constructed with null.
    explicit SessionStoreAdapter(std::shared_ptr<SessionStore> store) : store_(std::move(store)) {}

    // The session store behind `store`; null for any other kind of store.
    static std::shared_ptr<SessionStore> storeOf(const std::shared_ptr<AppStore>& store);
    // The same pointer the adapter forwards to, for code that needs the store's full interface.
    const std::shared_ptr<SessionStore>& store() const { return store_; }

    void setCallbacks(StoreCallbacks callbacks) override;
    void setOnOwned(std::function<void()> onOwned) override;
    void start() override { store_->start(); }
    void close() override { store_->close(); }
    Prefs prefs() const override { return store_->prefs(); }
    void setPrefs(const Prefs& prefs) override { store_->setPrefs(prefs); }
    void setRecording(Rec rec) override { store_->setRecording(rec); }
    void setDelivery(Delivery delivery) override { store_->setDelivery(delivery); }
    void setDeletion(Deletion deletion) override { store_->setDeletion(deletion); }
    bool micMuted() const override { return store_->micMuted(); }
    void setMicMuted(bool muted) override { store_->setMicMuted(muted); }
    void setAccount(const std::optional<std::string>& account) override { store_->setAccount(account); }
    void saveToAccount() override { store_->saveToAccount(); }
    // Goes through the store's voice component rather than the store itself.
    void voiceSay(const std::string& marker) override { store_->voice().say(marker); }

private:
    std::shared_ptr<SessionStore> store_;
};

// Makes real session stores on the program's services. Main thread.
class SessionStoreFactory final : public AppStores {
public:
    // Each store it makes is created on a copy of these services.
    explicit SessionStoreFactory(StoreServices services) : services_(std::move(services)) {}

    std::shared_ptr<AppStore> makeSession(const SessionInfo& info, const std::optional<std::string>& account) override;
    std::shared_ptr<AppStore> makeIdle(const std::string& site, const std::optional<std::string>& account) override;

private:
    StoreServices services_;
};

}  // namespace norvex
