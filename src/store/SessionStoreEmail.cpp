/*
 * Handles where the session's email notice goes, and claiming the session for the account.
 * setEmail posts the typed address to the session's notify path, shows busy meanwhile, and shows a
 * message or the saved address afterwards. setEmailQuietly posts an address without the busy
 * state, and its result is dropped once the person has typed. saveToAccount posts save, marks the
 * window info owned and drops its claim, and when no email was chosen it quietly sets the
 * account's address. All three use the recording lane of api().
 */
#include "store/SessionStore.h"

#include "util/TextTrim.h"

namespace norvex {

void SessionStore::setEmail(const std::string& text)
{
    const std::string address = trimWhitespace(text);
    email_.touched = true;
    // Emits only when this call changes what is shown: either nothing was busy, or there is a
    // message to clear. A second setEmail while one is busy with no message emits nothing.
    const bool changed = !email_.busy || !email_.message.empty();
    email_.busy = true;
    email_.message.clear();
    if (changed) Q_EMIT emailChanged();
    send(Hold::strong, api().onRecordingLane(), "POST", "/api/live/" + window_.info.token + "/notify",
         Json::Value{{"email", address}}, kTimeoutSeconds, [address](SessionStore& store, ApiResult result) {
             // Copies the current state, so changes made since the send, such as touched or
             // saving, are kept.
             EmailState next = store.email_;
             if (!result.ok()) {
                 next.message = failureText(result);
             } else if (address.empty()) {
                 next.saved.reset();
                 next.message = "No email will be sent for this session.";
             } else {
                 next.saved = address;
             }
             next.busy = false;
             store.assign(store.email_, std::move(next), &SessionStore::emailChanged);
         });
}

void SessionStore::setEmailQuietly(const std::string& address)
{
    send(Hold::strong, api().onRecordingLane(), "POST", "/api/live/" + window_.info.token + "/notify",
         Json::Value{{"email", address}}, kTimeoutSeconds, [address](SessionStore& store, ApiResult result) {
             // A change the person made meanwhile stands.
             if (result.ok() && !store.email_.touched)
                 store.assign(store.email_.saved, std::optional<std::string>(address), &SessionStore::emailChanged);
         });
}

void SessionStore::saveToAccount()
{
    const SessionInfo& info = window_.info;
    // Requires an account, a claim to give up, a session not yet owned, and no save already
    // running; the saving flag stops a second tap from sending again.
    if (!window_.account || !info.claim || info.owned || email_.saving) return;
    assign(email_.saving, true, &SessionStore::emailChanged);
    send(Hold::strong, api().onRecordingLane(), "POST", "/api/live/" + info.token + "/save", Json::Value::object(),
         kTimeoutSeconds, [](SessionStore& store, ApiResult result) {
             if (!result.ok()) {
                 store.flash(failureText(result));
                 store.assign(store.email_.saving, false, &SessionStore::emailChanged);
                 return;
             }
             SessionInfo saved = store.window_.info;
             saved.owned = true;
             saved.claim.reset();
             store.assign(store.window_.info, std::move(saved), &SessionStore::windowChanged);
             // A closed store's claim key is not the app's any more: it may already belong to the next session.
             if (!store.closed_) store.onOwned();
             // Nothing is said of a session being deleted.
             if (store.window_.deletion == Deletion::none) store.flash("Saved to your account");
             const auto& account = store.window_.account;
             // Only when the person never typed an address and none is saved; an empty account
             // string is skipped.
             if (!store.email_.touched && !store.email_.saved && account && !account->empty())
                 store.setEmailQuietly(*account);
             store.assign(store.email_.saving, false, &SessionStore::emailChanged);
         });
}

}  // namespace norvex
