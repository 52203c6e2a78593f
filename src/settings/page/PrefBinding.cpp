/*
 * Routes one switch's change: the two keep prefs go through setKeep; any other pref is written
 * into a copy of the store's prefs, stored with setPrefs, then reported through onPref.
 */
#include "settings/page/PrefBinding.h"

#include "store/SessionStore.h"

namespace norvex {

bool PrefBinding::get() const
{
    return store->prefs().get(pref);
}

void PrefBinding::set(bool on) const
{
    if (pref == Pref::keepAudio || pref == Pref::keepVideo) {
        store->setKeep(pref, on);
        return;
    }
    Prefs shown = store->prefs();
    shown.set(pref, on);
    store->setPrefs(shown);
    store->onPref(pref, on);
}

}  // namespace norvex
