/*
 * Wraps a NotificationCenter for the app. Notices are posted under their own identifiers and plain
 * notifications under an empty one; either can be removed by identifier. Actions chosen on them
 * become NoticeAnswer values for the handler set with setAnswers. The constructor installs the
 * center's callbacks and the destructor clears them, so a center that outlives the router no
 * longer reaches it through them. Availability is cached once the center reports it, so
 * askNotificationPermission can log at once or wait for the first report.
 */
#include "app/desktop/calls/NotificationRouter.h"

#include "util/Log.h"

namespace norvex {

NotificationRouter::NotificationRouter(std::shared_ptr<NotificationCenter> center) : center_(std::move(center))
{
    // The center checks that an action comes from its server and for a notification it still
    // holds; what is left is which answer the action stands for.
    center_->onAction = [this](const std::string& identifier, const std::string& action) {
        const std::optional<NoticeAnswer> answer = noticeAnswer(identifier, action);
        // Actions that map to no answer are dropped, and so are actions that arrive before
        // setAnswers.
        if (answer && answer_) answer_(*answer);
    };
    center_->onAvailability = [this](bool available) { availabilityKnown(available); };
}

NotificationRouter::~NotificationRouter()
{
    center_->onAction = nullptr;
    center_->onAvailability = nullptr;
}

void NotificationRouter::setAnswers(std::function<void(NoticeAnswer)> answer)
{
    answer_ = std::move(answer);
}

void NotificationRouter::registerNotifications()
{
    center_->start();
}

void NotificationRouter::askNotificationPermission(bool logAnswer)
{
    if (!logAnswer) return;
    if (available_) {
        log(std::string("notifications: ") + (*available_ ? "allowed" : "not allowed"));
        return;
    }
    // No report yet: remember to log, and start the center so that a report comes;
    // availabilityKnown logs it only once.
    logWanted_ = true;
    center_->start();
}

void NotificationRouter::availabilityKnown(bool available)
{
    available_ = available;
    if (!logWanted_) return;
    logWanted_ = false;
    log(std::string("notifications: ") + (available ? "allowed" : "not allowed"));
}

void NotificationRouter::notify(const Notification& notification)
{
    center_->post("", notification);
}

void NotificationRouter::notice(const Notice& notice)
{
    center_->post(notice.identifier, notice.content);
}

void NotificationRouter::removeNotification(const std::string& identifier)
{
    center_->remove(identifier);
}

}  // namespace norvex
