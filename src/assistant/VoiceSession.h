#pragma once

#include "assistant/ObservableModel.h"
#include "assistant/PollLoop.h"
#include "assistant/SessionApiProvider.h"
#include "assistant/VoiceAgentChoice.h"
#include "util/Json.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace norvex {

// The session's voice agent and the meeting bot's presence in the same call, read from the site
// every 5 s and kept current in between by the speech markers of the audio link. Main thread.
class VoiceSession : public ObservableModel {
    Q_OBJECT
public:
    static constexpr Millis kPollInterval{5000};

    VoiceSession(std::shared_ptr<Scheduler> main, std::function<bool()> virtualMicInstalled, QObject* parent = nullptr);

    bool enabled() const { return enabled_; }
    const std::vector<VoiceAgentChoice>& agents() const { return agents_; }
    const std::string& agentId() const { return agentId_; }
    const std::optional<std::string>& active() const { return active_; }
    bool speaking() const { return speaking_; }
    bool canPlay() const { return canPlay_; }
    bool virtualMic() const { return virtualMic_; }
    bool busy() const { return busy_; }
    bool sameCall() const { return sameCall_; }
    const std::string& error() const { return error_; }
    bool leaving() const { return leaving_; }
    bool removable() const { return removable_; }
    bool isPolling() const { return poll_.isRunning(); }

    void setAgentId(const std::string& id) { update(agentId_, id); }

    // Replaces the session handle and the refresh loop.
    void start(SessionApiProvider api);
    // The session store's close.
    void cancelPoll() { poll_.cancel(); }

    void refresh(std::function<void()> done = {});
    // One speech marker of the audio link ("start", "end", …).
    void say(const std::string& marker);
    // "POST" with {"agentId": id} adds an agent, "DELETE" without a body removes it.
    void act(const std::string& method, std::optional<Json::Value> body);
    void removeBot();

private:
    void refreshRound(std::function<bool()> wanted, std::function<void()> done);
    void apply(const Json::Value& reply);

    std::shared_ptr<Scheduler> main_;
    std::function<bool()> virtualMicInstalled_;

    bool enabled_ = false;
    std::vector<VoiceAgentChoice> agents_;
    std::string agentId_;
    std::optional<std::string> active_;
    bool speaking_ = false;
    bool canPlay_ = true;
    bool virtualMic_ = false;
    bool busy_ = false;
    bool sameCall_ = false;
    std::string error_;
    bool leaving_ = false;
    bool removable_ = false;

    SessionApiProvider api_;
    PollLoop poll_;
};

}  // namespace norvex
