#pragma once

#include "platform/desktop/NotificationCenter.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace norvex::test {

// Records posts and removals; actions reach the app only for notifications still showing, as on
// the desktop.
class FakeNotificationCenter final : public NotificationCenter {
public:
    bool available = true;
    std::vector<std::pair<std::string, Notification>> posted;  // identifier ("" for one of its own), content
    std::vector<std::string> removed;
    std::map<std::string, Notification> showing;  // by identifier

    void start() override
    {
        if (onAvailability) onAvailability(available);
    }
    void post(const std::string& identifier, const Notification& notification) override
    {
        if (!available) return;
        posted.emplace_back(identifier, notification);
        if (!identifier.empty()) showing[identifier] = notification;
    }
    void remove(const std::string& identifier) override
    {
        removed.push_back(identifier);
        showing.erase(identifier);
    }

    // The user chooses `action` (or kClickAction) on the notification showing under `identifier`.
    bool choose(const std::string& identifier, const std::string& action)
    {
        if (!showing.count(identifier)) return false;
        if (onAction) onAction(identifier, action);
        return true;
    }
};

}  // namespace norvex::test
