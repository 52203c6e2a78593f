#pragma once

#include "platform/desktop/Alerts.h"

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace norvex::test {

// Keeps the alerts open until the test answers them, oldest first.
class FakeAlerts final : public Alerts {
public:
    std::vector<Alert> asked;
    std::vector<AboutInfo> abouts;

    void ask(const Alert& alert, std::function<void(int button)> answer) override
    {
        asked.push_back(alert);
        open_.emplace_back(alert, std::move(answer));
    }
    void showAbout(const AboutInfo& about) override { abouts.push_back(about); }

    size_t openCount() const { return open_.size(); }
    // Answers the oldest open alert with `button`; false when none is open.
    bool answer(int button)
    {
        if (open_.empty()) return false;
        auto [alert, reply] = std::move(open_.front());
        open_.pop_front();
        if (reply) reply(button);
        return true;
    }

private:
    std::deque<std::pair<Alert, std::function<void(int)>>> open_;
};

}  // namespace norvex::test
