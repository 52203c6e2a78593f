#pragma once

#include "assistant/ChatEntry.h"
#include "assistant/ObservableModel.h"
#include "assistant/SessionApiProvider.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace norvex {

class Scheduler;

// The chat with the assistant about one session: fetches the thread and sends questions. Main
// thread.
class TavikChatModel : public ObservableModel {
    Q_OBJECT
public:
    TavikChatModel(SessionApiProvider api, std::shared_ptr<Scheduler> main, QObject* parent = nullptr);

    const std::vector<ChatEntry>& items() const { return items_; }
    bool waiting() const { return waiting_; }
    const std::string& error() const { return error_; }
    const std::string& draft() const { return draft_; }
    bool loading() const { return loading_; }

    void setDraft(const std::string& draft) { update(draft_, draft); }

    // Fetches the thread unless a fetch runs or an answer is awaited; `done` runs when this call is
    // over: at once when it fetched nothing, else when the answer came (also when it is dropped).
    void load(std::function<void()> done = {});
    void send();

private:
    SessionApiProvider api_;
    std::shared_ptr<Scheduler> main_;

    std::vector<ChatEntry> items_;
    bool waiting_ = false;
    std::string error_;
    std::string draft_;
    bool loading_ = false;
};

}  // namespace norvex
