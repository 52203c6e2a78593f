/*
 * Builds the texts the app shows on the desktop. Decision notices carry action buttons and do not
 * expire. Plain notifications carry only a title and a body. noticeAnswer maps the action
 * identifiers those buttons send back to the app's answers.
 */
#include "app/core/Notices.h"

namespace norvex {

namespace {

// These two numbers are used here only in the notice bodies.
constexpr int kFinishSeconds = 10;
constexpr int kBotAskSeconds = 15;

// expires is false, so the notice stays until it is answered or removed.
Notice decision(const char* identifier, std::string title, std::string body, std::vector<NotificationAction> actions)
{
    Notice made;
    made.identifier = identifier;
    made.content.title = std::move(title);
    made.content.body = std::move(body);
    made.content.actions = std::move(actions);
    made.content.expires = false;
    return made;
}

Notification plain(std::string title, std::string body)
{
    Notification made;
    made.title = std::move(title);
    made.body = std::move(body);
    return made;
}

// A recording that ended without the person asking, and why.
Notification stoppedNotification(const std::string& why)
{
    // Every unasked stop ends with the same hint to start a new session.
    return plain("Recording stopped", why + " Click the norvex icon to start a new session.");
}

}  // namespace

// callStartNotice("X", 10) gives "Recording the X call" and "Cancel within 10 seconds and the
// session is deleted: nothing is kept."
Notice callStartNotice(const std::string& appName, int cancelWindowSeconds)
{
    return decision(notice::callStart, "Recording the " + appName + " call",
                    "Cancel within " + std::to_string(cancelWindowSeconds) +
                        " seconds and the session is deleted: nothing is kept.",
                    {{"cancel", "Cancel and delete"}});
}

Notice callEndNotice()
{
    return decision(notice::callEnd, "Call ended",
                    "The recording finishes in " + std::to_string(kFinishSeconds) + " seconds.",
                    {{"keep", "Keep recording"}});
}

Notice botAlreadyNotice()
{
    Notice made =
        decision(notice::botAlready, "Your meeting bot is already recording",
                 "Continue within " + std::to_string(kBotAskSeconds) + " seconds to record this call here too.",
                 {{"continue", "Continue"}});
    // Making it clickable lets a click on the notice's body answer it: noticeAnswer treats that
    // click as "continue".
    made.content.clickable = true;
    return made;
}

Notice botJoinedNotice()
{
    return decision(notice::botJoined, "Your meeting bot joined this call",
                    "Stop recording here, or keep recording here too? If you do nothing, this app keeps recording.",
                    {{"stopHere", "Stop recording here"}, {"keepHere", "Keep recording here too"}});
}

// The body depends on canReset.
Notice micSilentNotice(bool canReset)
{
    return decision(notice::micSilent, "norvex can't hear your microphone",
                    canReset ? "norvex was re-signed. Open the norvex window and press Fix."
                             : "It sends silence. Open the norvex window for details.",
                    {});
}

Notification startFailedNotification(const std::string& failure)
{
    return plain("norvex could not start recording", failure);
}

Notification stopsSoonNotification(const std::string& siteWarning)
{
    // The title always says 5 minutes, whatever the site's warning text says.
    return plain("Recording stops in 5 minutes", siteWarning);
}

Notification limitReachedNotification(const std::string& reason)
{
    return stoppedNotification(reason);
}

Notification sessionKeptNotification(const std::string& error)
{
    return plain("norvex kept the session",
                 "It could not be deleted (" + error + "). It was stopped; delete it from its page.");
}

// The text changes when the call is about to be recorded again in a new session.
Notification connectionLostNotification(bool callRecordedAgain)
{
    const std::string why = "The connection to the site was lost.";
    // A click on the icon would then pause the new recording, so the text does not ask for one.
    if (callRecordedAgain)
        return plain("Recording stopped", why + " norvex records the call in a new session in a few seconds.");
    return stoppedNotification(why);
}

Notification audioHeldNotification(int heldSeconds)
{
    return plain("The site has not taken the audio yet", "norvex keeps the recording in memory (up to " +
                                                             std::to_string(heldSeconds) +
                                                             " s) and sends it once the site is ready.");
}

// Button actions are matched by name whatever the notice, so "cancel" from any notice cancels the
// countdown. A plain click counts only on the bot-already notice. Anything else, such as a click
// on the call-start notice, gives no answer.
std::optional<NoticeAnswer> noticeAnswer(const std::string& identifier, const std::string& action)
{
    if (action == "cancel") return NoticeAnswer::cancelCountdown;
    if (action == "keep") return NoticeAnswer::keepRecording;
    if (action == "continue") return NoticeAnswer::continueHere;
    if (action == "stopHere") return NoticeAnswer::stopForBot;
    if (action == "keepHere") return NoticeAnswer::keepForBot;
    if (action == NotificationCenter::kClickAction && identifier == notice::botAlready) {
        return NoticeAnswer::continueHere;
    }
    return std::nullopt;
}

}  // namespace norvex
