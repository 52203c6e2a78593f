#pragma once

#include "assistant/PollLoop.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace norvex {

class TavikChatModel;

// What the chat view runs while it is shown: the thread is fetched at once, then 15 s after each
// fetch ended, skipping the fetches while the recording has ended. Stops when destroyed, without a
// further fetch.
class TavikChatPoll {
public:
    static constexpr Millis kInterval{15000};

    TavikChatPoll(TavikChatModel* chat, std::shared_ptr<Scheduler> main, std::function<bool()> recordingEnded);
    ~TavikChatPoll();
    TavikChatPoll(const TavikChatPoll&) = delete;
    TavikChatPoll& operator=(const TavikChatPoll&) = delete;

private:
    PollLoop loop_;
};

}  // namespace norvex
