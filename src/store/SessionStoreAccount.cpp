/*
 * Reads and saves the signed-in account's settings through the site's account endpoints, and every
 * request here goes through accountApi(). Three account records (after-meeting, router and Tavik)
 * all come from one GET of kMe, and applyAccountRecord parses each with its own parser. Each
 * record has a read counter in accountSettings_.latestRead, so only the answer to the newest read
 * is applied. saveAccountRecord handles after-meeting and router saves: it bumps that counter on
 * success, hands the reply to a keep callback, and reloads the record when the save fails or the
 * reply lacks the record. Tavik settings go through saveTavikSetting instead, which flashes a
 * fixed text and then reloads; setKeep shows a recording switch at once and takes it back if its
 * PUT fails.
 */
#include "store/SessionStore.h"

#include "util/TextTrim.h"

#include <QString>

namespace norvex {

namespace {

// Base path for every account request in this file; the saves append a sub-path such as /recording
// or /after-meeting.
const std::string kMe = "/api/me";

// Maps the who value sent with the call-tools setting to the text flashed after a successful save;
// any value not listed gets the bare "Saved.".
std::string callToolsSavedText(const std::string& who)
{
    if (who == "owner") return "Saved. In calls, only you can have Tavik use your connected tools.";
    if (who == "named") return "Saved. In calls, you and the people you named can have Tavik use your connected tools.";
    if (who == "everyone") return "Saved. In calls, anyone can have Tavik use your connected tools.";
    if (who == "nobody") return "Saved. In calls, Tavik uses only the tools you give it in a session.";
    return "Saved.";
}

// Maps the avatar style to its saved text; any style not matched, an empty one included, falls
// through to the last text.
std::string avatarSavedText(const std::string& style)
{
    if (style == "random") return "Saved. Each meeting gets one of the looks.";
    if (style == "off") return "Saved. The bot's camera shows pictures only.";
    if (style == "professional") return "Saved. The bot's camera shows the professional portrait.";
    if (style == "marvin") return "Saved. The bot's camera shows Marvin, the robot.";
    if (style == "kit") return "Saved. The bot's camera shows KIT's scanner.";
    if (style == "hal") return "Saved. The bot's camera shows HAL's glowing lens.";
    return "Saved. The bot's camera shows storybook Tavik.";
}

// The typed names: split at commas, blanks trimmed, empty pieces left out; line breaks stay.
std::vector<std::string> namesFrom(const std::string& people)
{
    std::vector<std::string> names;
    // SkipEmptyParts drops pieces between adjacent commas, and a piece of blanks only is dropped
    // after trimming; for example "Ana, ,Bo,," gives {"Ana", "Bo"}.
    for (const QString& piece : QString::fromStdString(people).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        std::string name = trimBlanks(piece.toStdString());
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

SessionAPI SessionStore::accountApi() const
{
    // Built from the window's site and token with no third value, plus the site service; the
    // session calls in the other files use api() instead.
    return SessionAPI{window_.info.site, window_.info.token, std::nullopt, services_.site};
}

void SessionStore::setKeep(Pref pref, bool on)
{
    // The old value is captured before the switch is shown changed, so a failed PUT can put it
    // back.
    const bool before = window_.prefs.get(pref);
    Prefs shown = window_.prefs;
    shown.set(pref, on);
    setPrefs(shown);
    // Only keepAudio is sent as "audio"; any other pref is sent as the "video" field.
    const Json::Value body{{pref == Pref::keepAudio ? "audio" : "video", on}};
    send(Hold::strong, accountApi(), "PUT", kMe + "/recording", body, kTimeoutSeconds,
         [pref, on, before](SessionStore& store, ApiResult result) {
             if (result.ok()) {
                 // onPref runs only once the site has accepted the change.
                 store.onPref(pref, on);
                 return;
             }
             // Only this switch goes back, and only while it still shows this change: whatever
             // else reached prefs meanwhile (a newer choice, the app's pushes) stands.
             if (store.window_.prefs.get(pref) == on) {
                 Prefs restored = store.window_.prefs;
                 restored.set(pref, before);
                 store.setPrefs(restored);
             }
             // The failure is flashed whether or not the switch was put back.
             store.flash(failureText(result));
         });
}

void SessionStore::loadAfterMeeting()
{
    loadAccountRecord(AccountRecord::afterMeeting);
}

void SessionStore::loadRouter()
{
    loadAccountRecord(AccountRecord::router);
}

void SessionStore::loadTavik()
{
    loadAccountRecord(AccountRecord::tavik);
}

// All three records come from the same GET of kMe; the record only chooses which parser reads the
// reply.
void SessionStore::loadAccountRecord(AccountRecord record)
{
    // Every load makes the reads before it stale, so an older answer that comes last is dropped.
    const std::uint64_t read = ++accountSettings_.latestRead[size_t(record)];
    // The counter was already bumped, so even without an account any older read still in flight is
    // dropped when it answers, and the record is applied with no reply.
    if (!window_.account) {
        applyAccountRecord(record, nullptr);
        return;
    }
    send(Hold::strong, accountApi(), "GET", kMe, std::nullopt, kTimeoutSeconds,
         [record, read](SessionStore& store, ApiResult result) {
             // Example: loads A (read 1) and B (read 2) are in flight; if A answers after B,
             // latestRead is 2, so A's reply is ignored. Successful saves also bump the counter.
             if (store.accountSettings_.latestRead[size_t(record)] != read) return;
             // A failed or non-object answer becomes a null reply, applied the same way as in the
             // no-account case.
             const auto reply = answerObject(result);
             store.applyAccountRecord(record, reply ? &*reply : nullptr);
         });
}

// Each record's fromJson receives the reply pointer, null included, and the result is stored with
// assign; all three records report through accountSettingsChanged.
void SessionStore::applyAccountRecord(AccountRecord record, const Json::Value* reply)
{
    switch (record) {
        case AccountRecord::afterMeeting:
            assign(accountSettings_.afterMeeting, AfterMeeting::fromJson(reply), &SessionStore::accountSettingsChanged);
            return;
        case AccountRecord::router:
            assign(accountSettings_.router, RouterPace::fromJson(reply), &SessionStore::accountSettingsChanged);
            return;
        case AccountRecord::tavik:
            assign(accountSettings_.tavik, TavikPrefs::fromJson(reply), &SessionStore::accountSettingsChanged);
            return;
    }
}

// keep returns true when it has stored the record from the reply, and false when the reply held no
// usable record.
void SessionStore::saveAccountRecord(const std::string& path, const Json::Value& body, AccountRecord record,
                                     std::function<bool(SessionStore&, const Json::Value* reply)> keep)
{
    send(Hold::strong, accountApi(), "PUT", kMe + path, body, kTimeoutSeconds,
         [record, keep = std::move(keep)](SessionStore& store, ApiResult result) {
             if (!result.ok()) {
                 store.flash(failureText(result));
             } else {
                 // A read sent before this answer may hold the record as it was before the save.
                 ++store.accountSettings_.latestRead[size_t(record)];
                 const auto reply = answerObject(result);
                 // When keep returns false, control falls through to the reload below.
                 if (keep(store, reply ? &*reply : nullptr)) return;
             }
             // A failure, or an answer without the record: show what the site holds.
             store.loadAccountRecord(record);
         });
}

void SessionStore::saveAfterMeeting(const Json::Value& body)
{
    saveAccountRecord(
        "/after-meeting", body, AccountRecord::afterMeeting, [](SessionStore& store, const Json::Value* reply) {
            std::optional<AfterMeeting> saved = AfterMeeting::fromJson(reply);
            // Returning false makes saveAccountRecord reload the record from the site.
            if (!saved) return false;
            // An answer without servers keeps the ones already listed.
            if (saved->servers.empty() && store.accountSettings_.afterMeeting)
                saved->servers = store.accountSettings_.afterMeeting->servers;
            store.assign(store.accountSettings_.afterMeeting, std::move(saved), &SessionStore::accountSettingsChanged);
            return true;
        });
}

void SessionStore::saveRouter(std::int64_t sec)
{
    saveAccountRecord(
        "/router", Json::Value{{"sec", sec}}, AccountRecord::router, [](SessionStore& store, const Json::Value* reply) {
            std::optional<RouterPace> saved = RouterPace::fromJson(reply);
            if (!saved) return false;
            // The site's interval, which may differ from the one asked for.
            const std::int64_t savedSec = saved->sec;
            store.assign(store.accountSettings_.router, std::move(saved), &SessionStore::accountSettingsChanged);
            store.flash("Saved. Sessions check every " + std::to_string(savedSec) + " seconds, running ones included.");
            return true;
        });
}

// Unlike saveAccountRecord, this ignores the reply body and does not bump latestRead. Its
// loadTavik runs after both success and failure and bumps the counter itself, so an earlier Tavik
// read still in flight is dropped.
void SessionStore::saveTavikSetting(const std::string& path, const Json::Value& body, const std::string& savedText)
{
    send(Hold::strong, accountApi(), "PUT", kMe + path, body, kTimeoutSeconds,
         [savedText](SessionStore& store, ApiResult result) {
             store.flash(result.ok() ? savedText : failureText(result));
             // The site's values replace what the page showed early.
             store.loadTavik();
         });
}

// voice picks both the endpoint (/tavik-voice, otherwise /tavik) and the saved text; both
// endpoints receive the same {"on": on} body.
void SessionStore::saveTavik(bool voice, bool on)
{
    std::string savedText;
    if (voice)
        savedText = on ? "Saved. Tavik also says its answers out loud." : "Saved. Tavik answers in text only.";
    else
        savedText = on ? "Saved. Tavik is added to the sessions you start." : "Saved. Tavik stays quiet.";
    saveTavikSetting(voice ? "/tavik-voice" : "/tavik", Json::Value{{"on", on}}, savedText);
}

void SessionStore::saveTavikLive(bool on)
{
    saveTavikSetting("/tavik-live", Json::Value{{"on", on}},
                     on ? "Saved. Tavik answers with a live voice." : "Saved. Tavik answers without the live voice.");
}

// people is the raw typed text; namesFrom turns it into an array, so "Ana, Bo" is sent as ["Ana",
// "Bo"].
void SessionStore::saveTavikCallTools(const std::string& who, const std::string& people)
{
    saveTavikSetting("/tavik-call-tools", Json::Value{{"who", who}, {"people", namesFrom(people)}},
                     callToolsSavedText(who));
}

void SessionStore::saveTavikStopBy(const std::string& who)
{
    // Only "owner" gets the only-you text; every other value is described as anyone.
    saveTavikSetting(
        "/tavik-stop-by", Json::Value{{"who", who}},
        who == "owner" ? "Saved. In calls, only you can stop Tavik." : "Saved. In calls, anyone can stop Tavik.");
}

void SessionStore::saveTavikQuietBy(const std::string& who)
{
    // Here only "everyone" gets the anyone text, and every other value is described as only you,
    // which is the opposite default from saveTavikStopBy.
    saveTavikSetting("/tavik-quiet-by", Json::Value{{"who", who}},
                     who == "everyone" ? "Saved. In calls, anyone can make Tavik text only or quiet."
                                       : "Saved. In calls, only you can make Tavik text only or quiet.");
}

void SessionStore::saveTavikLeaveBy(const std::string& who)
{
    // Same rule as saveTavikQuietBy: only "everyone" gets the anyone text.
    saveTavikSetting("/tavik-leave-by", Json::Value{{"who", who}},
                     who == "everyone" ? "Saved. In calls, anyone can make Tavik leave."
                                       : "Saved. In calls, only you can make Tavik leave.");
}

void SessionStore::saveTavikAvatar(const std::string& style)
{
    saveTavikSetting("/tavik-avatar", Json::Value{{"style", style}}, avatarSavedText(style));
}

}  // namespace norvex
