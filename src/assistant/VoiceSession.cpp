/*
 * Keeps the session's voice-agent state current by reading the live session's voice endpoint, both
 * from a repeating loop and on demand. start() loads the agent list and the enabled flag once,
 * then starts the loop. Each round goes through refreshRound(), which rechecks the virtual
 * microphone and passes the reply to apply(). act() and removeBot() send a change and then
 * refresh, ignoring new calls while busy_ or leaving_ is set. Callbacks hold a QPointer, so
 * replies that arrive after the object is gone are dropped.
 */
#include "assistant/VoiceSession.h"

#include "assistant/VoiceAgentModel.h"

#include <QPointer>

namespace norvex {

namespace {

// Timeout in seconds for every request made here.
constexpr double kPresenceTimeoutSeconds = 30;

std::string voicePath(const SessionAPI& api)
{
    return "/api/live/" + api.token + "/voice";
}

}  // namespace

VoiceSession::VoiceSession(std::shared_ptr<Scheduler> main, std::function<bool()> virtualMicInstalled, QObject* parent)
    : ObservableModel(parent), main_(std::move(main)), virtualMicInstalled_(std::move(virtualMicInstalled))
{
}

void VoiceSession::start(SessionApiProvider api)
{
    api_ = std::move(api);
    // The old loop is cancelled first so its rounds stop applying replies once the new session
    // handle is in place.
    poll_.cancel();
    // The agent list is read once per start; the loop begins when it has answered.
    poll_ = PollLoop::idle();
    // The handle checked when the agent fetch answers: if it no longer runs by then (cancelPoll()
    // or another start()), no loop is started.
    const PollLoop starting = poll_;
    QPointer<VoiceSession> self(this);
    VoiceAgentModel::fetch(api_().connection, main_, [self, starting](std::optional<VoiceAgentList> list) {
        if (!self) return;
        if (list) {
            self->update(self->enabled_, list->enabled);
            self->update(self->agents_, list->agents);
            // Re-picks agentId_ against the freshly loaded list.
            self->update(self->agentId_, keptAgentChoice(self->agentId_, self->agents_));
        }
        // A failed fetch leaves the earlier agent fields as they were, but the loop still starts.
        if (!starting.isRunning()) return;
        self->poll_ =
            PollLoop::start(self->main_, kPollInterval, [self](const PollLoop& loop, std::function<void()> finished) {
                if (!self) return;
                // Replies for a cancelled or replaced loop are not applied, and finished() is only
                // reported while the loop still runs.
                self->refreshRound([loop] { return loop.isRunning(); },
                                   [loop, finished] {
                                       if (loop.isRunning()) finished();
                                   });
            });
    });
}

void VoiceSession::refresh(std::function<void()> done)
{
    // An on-demand refresh always applies its reply.
    refreshRound([] { return true; }, std::move(done));
}

void VoiceSession::refreshRound(std::function<bool()> wanted, std::function<void()> done)
{
    // Defaulted so every return path below can call done().
    if (!done) done = [] {};
    // Rechecked every round, even without a session; with no checker it reads false.
    update(virtualMic_, virtualMicInstalled_ ? virtualMicInstalled_() : false);
    // Without a session handle only the microphone flag changes.
    if (!api_) return done();
    const SessionAPI api = api_();
    QPointer<VoiceSession> self(this);
    api.call("GET", voicePath(api), std::nullopt, kPresenceTimeoutSeconds, main_,
             [self, wanted, done](ApiResult result) {
                 // A round of a cancelled or replaced loop may answer for a session no longer followed.
                 if (self && result.ok() && wanted()) {
                     // A body that does not parse or is not an object is ignored, but done() still
                     // runs.
                     const auto reply = Json::parse(result.body());
                     if (reply && reply->is_object()) self->apply(*reply);
                 }
                 done();
             });
}

void VoiceSession::apply(const Json::Value& reply)
{
    // Missing fields default to canPlay true and removable false.
    update(canPlay_, Json::boolean(Json::at(reply, "canPlay")).value_or(true));
    const Json::Value* sameCall = Json::at(reply, "sameCallAsBot");
    // True only when the key holds an object: a plain true gives false.
    update(sameCall_, sameCall && sameCall->is_object());
    update(removable_, Json::boolean(Json::at(reply, "removableBot")).value_or(false));
    // A pending removal ends once the site no longer reports a removable bot.
    if (!removable_) update(leaving_, false);
    std::optional<std::string> active;
    if (Json::isTrue(Json::at(reply, "active"))) {
        const std::string name = Json::str(Json::at(Json::at(reply, "agent"), "name"));
        // An active agent with an empty or missing name shows as "Voice agent".
        active = name.empty() ? "Voice agent" : name;
    }
    update(active_, active);
    // Speaking can only be true while an agent is active.
    update(speaking_, active_.has_value() && Json::isTrue(Json::at(reply, "speaking")));
}

void VoiceSession::say(const std::string& marker)
{
    if (!active_) return;
    // "start" marks speaking, and any other marker clears it.
    update(speaking_, marker == "start");
}

void VoiceSession::act(const std::string& method, std::optional<Json::Value> body)
{
    if (!api_ || busy_) return;
    // busy_ stays set through the action and the refresh that follows it.
    update(busy_, true);
    update(error_, std::string());
    const SessionAPI api = api_();
    QPointer<VoiceSession> self(this);
    api.call(method, voicePath(api), body, kPresenceTimeoutSeconds, main_, [self](ApiResult result) {
        if (!self) return;
        // The error is kept, and the refresh still runs so the state matches the site.
        if (!result.ok()) self->update(self->error_, result.description());
        self->refresh([self] {
            if (self) self->update(self->busy_, false);
        });
    });
}

void VoiceSession::removeBot()
{
    if (!api_ || leaving_) return;
    update(leaving_, true);
    update(error_, std::string());
    const SessionAPI api = api_();
    QPointer<VoiceSession> self(this);
    api.call("POST", "/api/live/" + api.token + "/bot/leave", Json::Value::object(), kPresenceTimeoutSeconds, main_,
             [self](ApiResult result) {
                 if (!self) return;
                 if (!result.ok()) {
                     self->update(self->error_, result.description());
                     self->update(self->leaving_, false);
                 }
                 // On success leaving_ stays true until apply() sees the bot is no longer
                 // removable.
                 self->refresh();
             });
}

}  // namespace norvex
