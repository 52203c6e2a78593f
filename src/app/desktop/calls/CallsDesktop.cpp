/*
 * Builds the call parts in member order, each taking references to those built before it. Answers
 * from notification buttons go to the countdowns or the bot prompts.
 */
#include "app/desktop/calls/CallsDesktop.h"

#include "app/desktop/calls/CallScanner.h"

namespace norvex {

CallsDesktop::CallsDesktop(App& app, Parts parts)
    : scanner_(std::move(parts.scanner)),
      notices_(std::move(parts.notifications)),
      // The call the watch saw last: asking the sound server here would wait for it.
      countdowns_(app, notices_, [this] { return watch_.lastCall(); }),
      prompts_(app, notices_, countdowns_, [this] { return watch_.lastCall(); }),
      watch_(app, *scanner_, countdowns_, prompts_),
      mic_(app, notices_, std::move(parts.installedName))
{
    // Registered only once all parts exist, since an answer may reach any of them.
    notices_.setAnswers([this](NoticeAnswer chosen) { answer(chosen); });
}

void CallsDesktop::answer(NoticeAnswer answer)
{
    // Each answer goes to the one part that owns its question, and each target ignores an answer
    // whose question is no longer open.
    switch (answer) {
        case NoticeAnswer::cancelCountdown:
            countdowns_.cancelCountdown();
            return;
        case NoticeAnswer::keepRecording:
            countdowns_.keepRecording();
            return;
        case NoticeAnswer::continueHere:
            prompts_.continueHere();
            return;
        case NoticeAnswer::stopForBot:
            prompts_.stopForBot();
            return;
        case NoticeAnswer::keepForBot:
            prompts_.keepForBot();
            return;
    }
}

}  // namespace norvex
