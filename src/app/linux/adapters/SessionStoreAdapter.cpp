/*
 * Bridges the app's store interface to the real session store. `storeOf` recovers the
 * `SessionStore` behind an `AppStore` when it is this adapter. `setCallbacks` installs the
 * callbacks one by one, keeping the store's current one wherever a callback is left empty. The
 * factory wraps either a session store or an idle one in the adapter.
 */
#include "app/linux/adapters/SessionStoreAdapter.h"

namespace norvex {

namespace {

// The store's callbacks must always be callable: a callback left out stays a no-op.
template <typename Function>
void setIfGiven(Function& target, Function given)
{
    // An empty `given` leaves `target` as it was, so calling `setCallbacks` twice merges the two
    // sets rather than clearing the first.
    if (given) target = std::move(given);
}

}  // namespace

std::shared_ptr<SessionStore> SessionStoreAdapter::storeOf(const std::shared_ptr<AppStore>& store)
{
    // The cast fails, giving null, for any other kind of `AppStore` and for a null `store`.
    const auto adapter = std::dynamic_pointer_cast<SessionStoreAdapter>(store);
    return adapter ? adapter->store_ : nullptr;
}

void SessionStoreAdapter::setCallbacks(StoreCallbacks callbacks)
{
    // `store_` must not be null; each callback below is moved out of `callbacks` separately.
    SessionStore& store = *store_;
    setIfGiven(store.onSignIn, std::move(callbacks.onSignIn));
    setIfGiven(store.onSignOut, std::move(callbacks.onSignOut));
    setIfGiven(store.onOpenBrowser, std::move(callbacks.onOpenBrowser));
    setIfGiven(store.onStart, std::move(callbacks.onStart));
    setIfGiven(store.onPause, std::move(callbacks.onPause));
    setIfGiven(store.onMicMute, std::move(callbacks.onMicMute));
    setIfGiven(store.onStop, std::move(callbacks.onStop));
    setIfGiven(store.onPref, std::move(callbacks.onPref));
    setIfGiven(store.onMenuAction, std::move(callbacks.onMenuAction));
}

void SessionStoreAdapter::setOnOwned(std::function<void()> onOwned)
{
    setIfGiven(store_->onOwned, std::move(onOwned));
}

std::shared_ptr<AppStore> SessionStoreFactory::makeSession(const SessionInfo& info,
                                                           const std::optional<std::string>& account)
{
    // A session store built from the session's info; `makeIdle` below builds one from only the
    // site.
    return std::make_shared<SessionStoreAdapter>(SessionStore::create(services_, info, account));
}

std::shared_ptr<AppStore> SessionStoreFactory::makeIdle(const std::string& site,
                                                        const std::optional<std::string>& account)
{
    return std::make_shared<SessionStoreAdapter>(SessionStore::createIdle(services_, site, account));
}

}  // namespace norvex
