#pragma once

#include "app/core/Notices.h"
#include "platform/desktop/NotificationCenter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace norvex {

// The app's notifications: notices under their fixed identifiers, notifications of their own, their
// removal, and the actions chosen on them handed to the app as answers. Main thread.
class NotificationRouter {
public:
    explicit NotificationRouter(std::shared_ptr<NotificationCenter> center);
    ~NotificationRouter();
    NotificationRouter(const NotificationRouter&) = delete;
    NotificationRouter& operator=(const NotificationRouter&) = delete;

    // Receives every action that asks something of the app.
    void setAnswers(std::function<void(NoticeAnswer)> answer);

    // Start-up: asks whether a notification server answers.
    void registerNotifications();
    // Nothing to authorize on the desktop; with `logAnswer` whether a server answers is logged.
    void askNotificationPermission(bool logAnswer);

    void notify(const Notification& notification);
    void notice(const Notice& notice);
    void removeNotification(const std::string& identifier);

private:
    void availabilityKnown(bool available);

    std::shared_ptr<NotificationCenter> center_;
    std::function<void(NoticeAnswer)> answer_;
    std::optional<bool> available_;
    bool logWanted_ = false;
};

}  // namespace norvex
