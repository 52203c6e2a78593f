#pragma once

#include <functional>
#include <string>
#include <vector>

namespace norvex {

struct NotificationAction {
    std::string key;    // reported back when chosen
    std::string label;  // the button's text
    bool operator==(const NotificationAction&) const = default;
};

// One desktop notification. Texts are plain text.
struct Notification {
    std::string title;
    std::string body;
    std::vector<NotificationAction> actions;
    bool clickable = false;  // a click on the notification itself reports the action "default"
    bool expires = true;     // false: it stays until the user or the app removes it
    bool operator==(const Notification&) const = default;
};

// The desktop's notifications. Main thread; nothing here waits for the notification server.
class NotificationCenter {
public:
    static constexpr const char* kClickAction = "default";

    virtual ~NotificationCenter() = default;

    // Asks whether a notification server answers; the answer comes through onAvailability.
    virtual void start() = 0;

    // With an identifier, replaces what was posted under it before; an empty identifier posts a
    // notification of its own that the app never touches again.
    virtual void post(const std::string& identifier, const Notification& notification) = 0;

    // Takes away the notification posted under `identifier`, also one whose post is still on its way.
    virtual void remove(const std::string& identifier) = 0;

    // An action chosen on the notification posted under `identifier` (kClickAction for a click on it).
    std::function<void(const std::string& identifier, const std::string& action)> onAction;
    std::function<void(bool available)> onAvailability;
};

}  // namespace norvex
