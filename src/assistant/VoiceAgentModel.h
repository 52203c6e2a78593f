#pragma once

#include "assistant/ObservableModel.h"
#include "assistant/PollLoop.h"
#include "assistant/VoiceAgentChoice.h"
#include "site/SessionAPI.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace norvex {

class Clipboard;
class Defaults;

// Sends the meeting bot into a meeting by its link, follows the dispatch until the bot has joined,
// then follows the voice agent in that call. One per process, behind the bot window. Main thread.
class VoiceAgentModel : public ObservableModel {
    Q_OBJECT
public:
    struct Phase {
        enum class Kind { failed, form, sending, queued, sent, joined };
        Kind kind = Kind::form;
        std::string message;  // for failed
        static Phase failed(std::string message) { return Phase{Kind::failed, std::move(message)}; }
        bool operator==(const Phase&) const = default;
    };

    static constexpr Millis kStatusInterval{3000};
    static constexpr Millis kVoiceInterval{5000};

    // Requests go to ORIGINS[0] over `connection`, which also holds the device key.
    VoiceAgentModel(std::shared_ptr<SiteConnection> connection, std::shared_ptr<Scheduler> main,
                    std::shared_ptr<Clipboard> clipboard, std::shared_ptr<Defaults> defaults,
                    QObject* parent = nullptr);

    const std::string& link() const { return link_; }
    const std::string& title() const { return title_; }
    const std::vector<VoiceAgentChoice>& agents() const { return agents_; }
    const std::string& agentId() const { return agentId_; }
    const Phase& phase() const { return phase_; }
    const std::optional<std::string>& sessionURL() const { return sessionURL_; }
    const std::optional<std::string>& active() const { return active_; }
    const std::optional<std::string>& token() const { return token_; }
    bool isPolling() const { return poll_.isRunning(); }

    // The form's fields.
    void setLink(const std::string& link) { update(link_, link); }
    void setTitle(const std::string& title) { update(title_, title); }
    void setAgentId(const std::string& id) { update(agentId_, id); }

    // Each time the window is shown: refills the link, reloads the agents, and follows again what
    // closing the window stopped following. `done` runs when that is set up.
    void open(std::function<void()> done = {});
    void send(bool voice);
    void reset();
    void remove();
    // The window closed: nothing is followed until the next open().
    void cancelPoll();

    // The account's voice agents and whether it may send the bot; nothing without a device key, or
    // when the request or its reply fails. `done` runs on `main`.
    static void fetch(const std::shared_ptr<SiteConnection>& connection, const std::shared_ptr<Scheduler>& main,
                      std::function<void(std::optional<VoiceAgentList>)> done);

private:
    void resumeFollowing();
    void dispatched(const ApiResult& result);
    void followDispatch();
    void statusArrived(const ApiResult& result, const PollLoop& loop, const std::function<void()>& finished);
    void startVoicePoll();
    void refreshVoice(const PollLoop& loop, std::function<void()> done);
    void fail(const ApiResult& result);

    std::shared_ptr<Scheduler> main_;
    std::shared_ptr<Clipboard> clipboard_;
    std::shared_ptr<Defaults> defaults_;
    SessionAPI api_;

    std::string link_;
    std::string title_;
    std::vector<VoiceAgentChoice> agents_;
    std::string agentId_;
    Phase phase_;
    std::optional<std::string> sessionURL_;
    std::optional<std::string> active_;
    std::optional<std::string> token_;

    PollLoop poll_;
    std::optional<std::string> dispatchId_;  // the dispatch being followed
    unsigned dispatchGeneration_ = 0;        // a send or reset makes earlier replies stale
    unsigned openGeneration_ = 0;            // a close makes a pending open() stale
};

}  // namespace norvex
