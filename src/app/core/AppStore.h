#pragma once

#include "store/MenuAction.h"
#include "store/Prefs.h"
#include "store/SessionInfo.h"
#include "store/SessionStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace norvex {

using Rec = SessionStore::Rec;
using Delivery = SessionStore::Delivery;
using Deletion = SessionStore::Deletion;

// What the window asks of the app. Each runs on the main thread.
struct StoreCallbacks {
    std::function<void()> onSignIn;
    std::function<void()> onSignOut;
    std::function<void()> onOpenBrowser;
    std::function<void()> onStart;
    std::function<void()> onPause;
    std::function<void()> onMicMute;
    std::function<void()> onStop;
    std::function<void(Pref, bool)> onPref;
    std::function<void(MenuAction)> onMenuAction;
};

// One session store (a session's, or the idle window's) as the app drives it. Main thread.
class AppStore {
public:
    virtual ~AppStore() = default;

    virtual void setCallbacks(StoreCallbacks callbacks) = 0;
    // The site saved the session to the signed-in account.
    virtual void setOnOwned(std::function<void()> onOwned) = 0;
    // Opens the session's event stream, also again after close(); close() stops everything the
    // store does by itself.
    virtual void start() = 0;
    virtual void close() = 0;

    virtual Prefs prefs() const = 0;
    virtual void setPrefs(const Prefs& prefs) = 0;
    virtual void setRecording(Rec rec) = 0;
    virtual void setDelivery(Delivery delivery) = 0;
    virtual void setDeletion(Deletion deletion) = 0;
    virtual bool micMuted() const = 0;
    virtual void setMicMuted(bool muted) = 0;
    virtual void setAccount(const std::optional<std::string>& account) = 0;
    // Saves a claimed session to the signed-in account, which then calls onOwned.
    virtual void saveToAccount() = 0;
    // A voice marker of the session's voice agent ("start", "end", …).
    virtual void voiceSay(const std::string& marker) = 0;
};

// Makes the session stores. Main thread.
class AppStores {
public:
    virtual ~AppStores() = default;
    virtual std::shared_ptr<AppStore> makeSession(const SessionInfo& info,
                                                  const std::optional<std::string>& account) = 0;
    // The idle window's store on `site`: no session, never started.
    virtual std::shared_ptr<AppStore> makeIdle(const std::string& site, const std::optional<std::string>& account) = 0;
};

}  // namespace norvex
