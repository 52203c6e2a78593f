#pragma once

#include "store/Prefs.h"

#include <memory>

namespace norvex {

class SessionStore;

// One switch of the settings page over the store's prefs. The keep switches go to the account
// through the store, which shows the change at once and takes it back if the site refuses; the
// app's own switches are shown at once and handed to the app, which pushes its prefs back.
struct PrefBinding {
    std::shared_ptr<SessionStore> store;
    Pref pref;

    bool get() const;
    void set(bool on) const;
};

}  // namespace norvex
