#pragma once

#include "app/desktop/calls/Countdowns.h"
#include "util/Scheduler.h"

#include <string>

namespace norvex {

class App;
class NotificationRouter;

// The meeting bot's two questions: Continue before an automatic start the site declined because
// the bot records the call, and whether to stop here when the bot joins an automatic recording.
// Main thread.
class BotPrompts {
public:
    BotPrompts(App& app, NotificationRouter& notices, Countdowns& countdowns, CurrentCall currentCall);
    ~BotPrompts();
    BotPrompts(const BotPrompts&) = delete;
    BotPrompts& operator=(const BotPrompts&) = delete;

    // The site declined the automatic start of `label`: the bot already records this call.
    void askBot(const std::string& label);
    // Records this call here too.
    void continueHere();
    // Does not record this call, for `reason`.
    void stepBack(const std::string& reason);

    // The session's link reports that the bot `bot` joined.
    void askBotJoined(const std::string& bot);
    void stopForBot();
    void keepForBot();

private:
    void tickBotAsk();
    void stepBotAsk();

    App& app_;
    NotificationRouter& notices_;
    Countdowns& countdowns_;
    CurrentCall currentCall_;
    TimerHandle step_;
};

}  // namespace norvex
