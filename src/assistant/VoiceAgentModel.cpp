/*
 * Sends the meeting bot to a pasted meeting link, follows it until it joins, then watches which
 * voice agent is active. open fills in the link and fetches the agent list. send posts the
 * dispatch, dispatched keeps its id, followDispatch polls the status, and once statusArrived sees
 * "joined", startVoicePoll follows the voice state through refreshVoice. All polling shares poll_,
 * and each new step cancels the old loop first. dispatchGeneration_ and openGeneration_ make
 * replies to an earlier send, reset, open or close be ignored.
 */
#include "assistant/VoiceAgentModel.h"

#include "assistant/MeetingLink.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/Defaults.h"
#include "platform/desktop/DeviceKeyStore.h"
#include "util/ProcessConstants.h"
#include "util/TextTrim.h"

#include <QPointer>

namespace norvex {

namespace {

constexpr double kAgentsTimeoutSeconds = 30;
const char* const kLastLinkKey = "voiceLastLink";

// A failure, an unparsable body and a non-object body all give nullopt.
std::optional<Json::Value> objectReply(const ApiResult& result)
{
    if (!result.ok()) return std::nullopt;
    auto reply = Json::parse(result.body());
    if (!reply || !reply->is_object()) return std::nullopt;
    return reply;
}

std::optional<std::string> nonEmpty(std::string text)
{
    if (text.empty()) return std::nullopt;
    return text;
}

// Only web pages are kept as the session's page; nothing else is ever opened.
std::optional<std::string> webAddress(const std::string& text)
{
    if (!isValidRequestAddress(text)) return std::nullopt;
    return text;
}

}  // namespace

VoiceAgentModel::VoiceAgentModel(std::shared_ptr<SiteConnection> connection, std::shared_ptr<Scheduler> main,
                                 std::shared_ptr<Clipboard> clipboard, std::shared_ptr<Defaults> defaults,
                                 QObject* parent)
    : ObservableModel(parent),
      main_(std::move(main)),
      clipboard_(std::move(clipboard)),
      defaults_(std::move(defaults)),
      api_{ORIGINS.at(0), "", std::nullopt, std::move(connection)}
{
}

void VoiceAgentModel::open(std::function<void()> done)
{
    const std::string pasted = trimWhitespace(clipboard_->text().value_or(""));
    // A meeting link on the clipboard replaces the field only while the form is shown or the field
    // is empty. Otherwise an empty field takes the stored last link.
    if (phase_.kind == Phase::Kind::form || link_.empty()) {
        if (isMeetingLink(pasted)) {
            update(link_, pasted);
        } else if (link_.empty()) {
            update(link_, defaults_->text(kLastLinkKey).value_or(""));
        }
    }
    // A later open or cancelPoll changes the counter, and this reply then skips resuming.
    const unsigned opening = ++openGeneration_;
    QPointer<VoiceAgentModel> self(this);
    fetch(api_.connection, main_, [self, opening, done](std::optional<VoiceAgentList> list) {
        if (self && list) {
            // The list is applied whatever the counter; the choice stays on the current agent
            // while it is still listed.
            self->update(self->agents_, list->agents);
            self->update(self->agentId_, keptAgentChoice(self->agentId_, self->agents_));
        }
        if (self && opening == self->openGeneration_) self->resumeFollowing();
        // done runs in every case, also after the model is gone.
        if (done) done();
    });
}

void VoiceAgentModel::resumeFollowing()
{
    switch (phase_.kind) {
        case Phase::Kind::joined:
            startVoicePoll();
            break;
        case Phase::Kind::queued:
        case Phase::Kind::sent:
            // Restarts only when nothing polls and a dispatch id is kept, as after a close
            // mid-dispatch.
            if (!poll_.isRunning() && dispatchId_) followDispatch();
            break;
        case Phase::Kind::sending:
            // The dispatch reply is still to come; it goes on following when it arrives.
            if (!poll_.isRunning()) poll_ = PollLoop::idle();
            break;
        default:
            break;
    }
}

void VoiceAgentModel::send(bool voice)
{
    const std::string link = trimWhitespace(link_);
    if (!isMeetingLink(link)) {
        update(phase_, Phase::failed("Paste a Google Meet, Zoom or Teams link."));
        return;
    }
    // Saved before the request, so the next open can offer it even when the send fails.
    defaults_->set(kLastLinkKey, link);

    Json::Value body{{"meetingUrl", link}};
    const std::string title = trimWhitespace(title_);
    if (!title.empty()) body["title"] = title;
    // No agent id is sent when voice is off or no agent is chosen.
    if (voice && !agentId_.empty()) body["voiceAgentId"] = agentId_;

    update(phase_, Phase{Phase::Kind::sending, {}});
    // Stops any status or voice polling of an earlier dispatch.
    poll_.cancel();
    poll_ = PollLoop::idle();
    dispatchId_.reset();
    // A newer send or a reset raises the counter, and this reply is then dropped.
    const unsigned generation = ++dispatchGeneration_;
    QPointer<VoiceAgentModel> self(this);
    api_.call("POST", "/api/bot/send", body, kAgentsTimeoutSeconds, main_, [self, generation](ApiResult result) {
        if (self && generation == self->dispatchGeneration_) self->dispatched(result);
    });
}

void VoiceAgentModel::dispatched(const ApiResult& result)
{
    if (!result.ok()) {
        poll_.cancel();
        return fail(result);
    }
    const auto reply = objectReply(result);
    // A non-object reply or one without "id" counts as a missing id.
    const std::string id = reply ? Json::str(Json::at(*reply, "id")) : "";
    if (id.empty()) {
        poll_.cancel();
        update(phase_, Phase::failed("The site did not say where the bot went."));
        return;
    }
    // Kept even while the window is closed, so that showing it again follows this dispatch.
    dispatchId_ = id;
    update(phase_, Phase{Phase::Kind::queued, {}});
    // Follows only while poll_ still runs; after a close the kept id lets open resume it.
    if (poll_.isRunning()) followDispatch();
}

void VoiceAgentModel::followDispatch()
{
    poll_.cancel();
    QPointer<VoiceAgentModel> self(this);
    const std::string path = "/api/bot/send/" + *dispatchId_;
    // With waitFirst, the first status request goes out one kStatusInterval after the dispatch
    // reply.
    poll_ = PollLoop::start(
        main_, kStatusInterval,
        [self, path](const PollLoop& loop, std::function<void()> finished) {
            if (!self) return;
            self->api_.call("GET", path, std::nullopt, kAgentsTimeoutSeconds, self->main_,
                            [self, loop, finished](ApiResult result) {
                                // A reply to a loop cancelled meanwhile is dropped and its
                                // `finished` never runs.
                                if (self && loop.isRunning()) self->statusArrived(result, loop, finished);
                            });
        },
        /*waitFirst=*/true);
}

void VoiceAgentModel::statusArrived(const ApiResult& result, const PollLoop& loop,
                                    const std::function<void()>& finished)
{
    if (!result.ok()) {
        loop.cancel();
        return fail(result);
    }
    // A non-object reply reads as empty, so its status is "" and the loop simply waits for the
    // next round.
    const Json::Value reply = objectReply(result).value_or(Json::Value::object());
    const std::string status = Json::str(Json::at(reply, "status"));
    if (status == "failed") {
        loop.cancel();
        const std::string error = Json::str(Json::at(reply, "error"));
        // The site's error text is shown when it gives one.
        update(phase_, Phase::failed(error.empty() ? "The bot could not join." : error));
    } else if (status == "joined") {
        loop.cancel();
        // The dispatch is over, so open no longer resumes status polling.
        dispatchId_.reset();
        update(token_, nonEmpty(Json::str(Json::at(reply, "token"))));
        update(sessionURL_, webAddress(Json::str(Json::at(reply, "url"))));
        update(phase_, Phase{Phase::Kind::joined, {}});
        startVoicePoll();
    } else {
        // Any other status keeps polling; only "sent" changes the phase.
        if (status == "sent") update(phase_, Phase{Phase::Kind::sent, {}});
        finished();
    }
}

void VoiceAgentModel::startVoicePoll()
{
    // Nothing to follow before the bot joined with a token.
    if (phase_.kind != Phase::Kind::joined || !token_) return;
    poll_.cancel();
    QPointer<VoiceAgentModel> self(this);
    poll_ = PollLoop::start(main_, kVoiceInterval, [self](const PollLoop& loop, std::function<void()> finished) {
        if (self) self->refreshVoice(loop, std::move(finished));
    });
}

void VoiceAgentModel::refreshVoice(const PollLoop& loop, std::function<void()> done)
{
    if (!token_) return done();
    QPointer<VoiceAgentModel> self(this);
    api_.call("GET", "/api/live/" + *token_ + "/voice", std::nullopt, kAgentsTimeoutSeconds, main_,
              [self, loop, done](ApiResult result) {
                  // A failed or non-object reply leaves active_ as it was.
                  const auto reply = objectReply(result);
                  // After a reset or a close the answer may be about a bot that is no longer followed.
                  if (self && reply && loop.isRunning()) {
                      std::optional<std::string> active;
                      if (Json::isTrue(Json::at(*reply, "active"))) {
                          const Json::Value* agent = Json::at(*reply, "agent");
                          const Json::Value* name = Json::at(agent, "name");
                          // The name comes from agent.name when present, else from "agent" itself;
                          // an inactive reply clears active_.
                          active = Json::str(name ? name : agent);
                      }
                      self->update(self->active_, active);
                  }
                  done();
              });
}

void VoiceAgentModel::remove()
{
    if (!token_) return;
    QPointer<VoiceAgentModel> self(this);
    api_.call("DELETE", "/api/live/" + *token_ + "/voice", std::nullopt, kAgentsTimeoutSeconds, main_,
              [self](ApiResult result) {
                  if (!self) return;
                  // On failure the phase turns failed with the reason, even after the bot joined.
                  if (result.ok()) {
                      self->update(self->active_, std::nullopt);
                  } else {
                      self->fail(result);
                  }
              });
}

void VoiceAgentModel::reset()
{
    poll_.cancel();
    // Makes the reply of a send still under way be dropped.
    ++dispatchGeneration_;
    dispatchId_.reset();
    update(token_, std::nullopt);
    update(active_, std::nullopt);
    update(sessionURL_, std::nullopt);
    // Back to the form; the link, title and agent choice stay.
    update(phase_, Phase{Phase::Kind::form, {}});
}

void VoiceAgentModel::cancelPoll()
{
    poll_.cancel();
    // Also makes a pending open skip resuming, so a closed window starts no polling.
    ++openGeneration_;
}

void VoiceAgentModel::fail(const ApiResult& result)
{
    update(phase_, Phase::failed(result.description()));
}

void VoiceAgentModel::fetch(const std::shared_ptr<SiteConnection>& connection, const std::shared_ptr<Scheduler>& main,
                            std::function<void(std::optional<VoiceAgentList>)> done)
{
    if (!connection || !connection->deviceKey) {
        // Posted, so `done` always runs later on the main scheduler, never inside this call.
        main->post([done = std::move(done)] { done(std::nullopt); });
        return;
    }
    // No request while no key is stored. Held weakly: the key store keeps this until it answers.
    std::weak_ptr<SiteConnection> weakConnection = connection;
    connection->deviceKey->read([weakConnection, main, done = std::move(done)](std::optional<std::string> key) mutable {
        auto connection = weakConnection.lock();
        if (!key || !connection) {
            main->post([done = std::move(done)] { done(std::nullopt); });
            return;
        }
        const SessionAPI api{ORIGINS.at(0), "", std::nullopt, connection};
        api.call("GET", "/api/me/voice-agents", std::nullopt, kAgentsTimeoutSeconds, main, [done](ApiResult result) {
            const auto reply = objectReply(result);
            if (!reply) return done(std::nullopt);
            VoiceAgentList list;
            // A missing or non-Boolean "enabled" reads as false.
            list.enabled = Json::boolean(Json::at(*reply, "enabled")).value_or(false);
            for (const Json::Value* element : Json::objects(Json::at(*reply, "agents"))) {
                VoiceAgentChoice choice{Json::str(Json::at(element, "id")), Json::str(Json::at(element, "name"))};
                // Entries without an id are left out.
                if (!choice.id.empty()) list.agents.push_back(std::move(choice));
            }
            done(std::move(list));
        });
    });
}

}  // namespace norvex
