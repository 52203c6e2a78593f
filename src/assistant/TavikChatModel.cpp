/*
 * Reads and extends one session's assistant chat thread through the site's chat path. load and
 * send share the flags loading_ and waiting_: no fetch starts while either is set, and a fetch
 * reply that lands while a question is awaited is dropped. Replies are handled on the main
 * scheduler and checked through a QPointer first.
 */
#include "assistant/TavikChatModel.h"

#include "util/TextTrim.h"

#include <QPointer>

namespace norvex {

namespace {

constexpr double kLoadTimeoutSeconds = 30;
constexpr double kAskTimeoutSeconds = 150;

// The token comes from a SessionAPI read fresh from the provider for each request.
std::string chatPath(const SessionAPI& api)
{
    return "/api/runs/" + api.token + "/chat";
}

}  // namespace

TavikChatModel::TavikChatModel(SessionApiProvider api, std::shared_ptr<Scheduler> main, QObject* parent)
    : ObservableModel(parent), api_(std::move(api)), main_(std::move(main))
{
}

void TavikChatModel::load(std::function<void()> done)
{
    if (loading_ || waiting_) {
        if (done) done();
        return;
    }
    loading_ = true;
    const SessionAPI api = api_();
    QPointer<TavikChatModel> self(this);
    api.call("GET", chatPath(api), std::nullopt, kLoadTimeoutSeconds, main_, [self, done](ApiResult result) {
        // Runs `done` on every exit of the reply handler, also when the model is gone or the reply
        // failed.
        struct Finally {
            const std::function<void()>& done;
            ~Finally()
            {
                if (done) done();
            }
        } finally{done};
        if (!self) return;
        self->loading_ = false;
        if (!result.ok()) {
            self->update(self->error_, result.description());
            return;
        }
        // A question went out meanwhile: its answer brings the newer thread.
        if (self->waiting_) return;
        // A body that does not parse as a thread leaves the items and the last error as they were.
        if (auto thread = ChatEntry::thread(result.body())) {
            self->update(self->items_, std::move(*thread));
            self->update(self->error_, std::string());
        }
    });
}

void TavikChatModel::send()
{
    const std::string question = trimWhitespace(draft_);
    if (question.empty() || waiting_) return;
    // The draft is emptied before the request; a failed send puts the trimmed question back.
    update(waiting_, true);
    update(error_, std::string());
    update(draft_, std::string());
    const SessionAPI api = api_();
    QPointer<TavikChatModel> self(this);
    api.call("POST", chatPath(api), Json::Value{{"text", question}}, kAskTimeoutSeconds, main_,
             [self, question](ApiResult result) {
                 if (!self) return;
                 if (result.ok()) {
                     if (auto thread = ChatEntry::thread(result.body())) self->update(self->items_, std::move(*thread));
                 } else {
                     self->update(self->error_, result.description());
                     self->update(self->draft_, question);
                 }
                 // Cleared on both paths, so load and send work again.
                 self->update(self->waiting_, false);
             });
}

}  // namespace norvex
