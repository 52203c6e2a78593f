/*
 * Runs the chat view's periodic fetches on a PollLoop, handing each round's `finished` to
 * TavikChatModel::load so the next wait starts only after that fetch ends.
 */
#include "assistant/TavikChatPoll.h"

#include "assistant/TavikChatModel.h"

namespace norvex {

TavikChatPoll::TavikChatPoll(TavikChatModel* chat, std::shared_ptr<Scheduler> main,
                             std::function<bool()> recordingEnded)
{
    QPointer<TavikChatModel> model(chat);
    // The first fetch always runs; the wait counts from the end of a fetch.
    auto first = std::make_shared<bool>(true);
    loop_ = PollLoop::start(std::move(main), kInterval,
                            [model, recordingEnded, first](const PollLoop&, std::function<void()> finished) {
                                // Without the model the round never calls `finished`, so no later
                                // round starts.
                                if (!model) return;
                                const bool skip = !*first && recordingEnded && recordingEnded();
                                *first = false;
                                if (skip) {
                                    finished();
                                    return;
                                }
                                model->load(std::move(finished));
                            });
}

TavikChatPoll::~TavikChatPoll()
{
    loop_.cancel();
}

}  // namespace norvex
