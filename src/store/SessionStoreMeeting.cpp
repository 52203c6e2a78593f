/*
 * Reads the session's meeting details, changes Tavik's mode and stops it, all through api().
 * loadMeeting hands a look-up to the main service, posted at once or delayed. The look-up holds
 * the store only weakly, so nothing is sent once the store is gone, closed or in demo.
 * setTavikMode shows the new mode at once and takes it back only if its own POST fails and no
 * newer write or site event has been counted in modeWrites_ since.
 */
#include "store/SessionStore.h"

namespace norvex {

void SessionStore::loadMeeting(int afterSeconds)
{
    std::weak_ptr<SessionStore> weak = weak_from_this();
    auto lookUp = [weak] {
        auto self = weak.lock();
        // Look-ups still waiting when the store closed belong to what start() began.
        if (!self || self->demo_ || self->closed_) return;
        self->send(Hold::weak, self->api(), "GET", "/api/runs/" + self->window_.info.token + "/meeting", std::nullopt,
                   kTimeoutSeconds, [](SessionStore& store, ApiResult result) {
                       const auto answer = answerObject(result);
                       const Json::Value* meeting = answer ? Json::at(*answer, "meeting") : nullptr;
                       // A failed request or a missing or non-object meeting changes nothing.
                       if (!meeting || !meeting->is_object()) return;
                       // An answer without a meeting leaves the last one shown.
                       if (auto info = MeetingInfo::fromJson(*meeting))
                           store.assign(store.window_.meeting, std::move(info), &SessionStore::windowChanged);
                   });
    };
    // Example: afterSeconds 5 runs the look-up after 5000 ms, while 0 or less posts it with no
    // delay; 1000LL keeps the multiplication in 64 bits.
    if (afterSeconds >= 1)
        services_.main->after(Millis(afterSeconds * 1000LL), std::move(lookUp));
    else
        services_.main->post(std::move(lookUp));
}

void SessionStore::setTavikMode(const std::string& mode)
{
    const std::optional<std::string> before = assistant_.mode;
    assign(assistant_.mode, std::optional<std::string>(mode), &SessionStore::assistantChanged);
    // take() also bumps this counter, so a "tavik" event from the site makes this write outdated
    // as well.
    const std::uint64_t write = ++modeWrites_;
    send(Hold::strong, api(), "POST", "/api/live/" + window_.info.token + "/tavik/mode", Json::Value{{"mode", mode}},
         kTimeoutSeconds, [before, write](SessionStore& store, ApiResult result) {
             if (result.ok()) return;
             // Only this choice is taken back, and only while nothing newer replaced it.
             if (store.modeWrites_ == write)
                 store.assign(store.assistant_.mode, before, &SessionStore::assistantChanged);
             // The failure is flashed even when the shown mode is kept.
             store.flash(failureText(result));
         });
}

void SessionStore::stopTavik()
{
    // Nothing changes locally; only a failure is shown.
    send(Hold::strong, api(), "POST", "/api/live/" + window_.info.token + "/tavik/stop", Json::Value::object(),
         kTimeoutSeconds, [](SessionStore& store, ApiResult result) {
             if (!result.ok()) store.flash(failureText(result));
         });
}

}  // namespace norvex
