#include "assistant/TavikChatPoll.h"

#include "assistant/TavikChatModel.h"

namespace norvex {

TavikChatPoll::TavikChatPoll(TavikChatModel* chat, std::shared_ptr<Scheduler> main,
                             std::function<bool()> recordingEnded)
{
    QPointer<TavikChatModel> model(chat);
    // A fetch is not waited for: the model itself keeps fetches from piling up.
    loop_ = PollLoop::start(std::move(main), kInterval,
                            [model, recordingEnded](const PollLoop&, std::function<void()> finished) {
                                if (!model) return;
                                if (!recordingEnded || !recordingEnded()) model->load();
                                finished();
                            });
}

TavikChatPoll::~TavikChatPoll()
{
    loop_.cancel();
}

}  // namespace norvex
