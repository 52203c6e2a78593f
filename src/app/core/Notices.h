#pragma once

#include "platform/desktop/NotificationCenter.h"

#include <optional>
#include <string>

namespace norvex {

// A notification with a fixed identifier: a newer one of the same kind replaces the older.
struct Notice {
    std::string identifier;
    Notification content;
    bool operator==(const Notice&) const = default;
};

namespace notice {
inline constexpr const char* callStart = "callStart";
inline constexpr const char* callEnd = "callEnd";
inline constexpr const char* botAlready = "botAlready";
inline constexpr const char* botJoined = "botJoined";
inline constexpr const char* micSilent = "micSilent";
}  // namespace notice

// The decisions with a deadline, and the silent microphone. These stay until the app removes them.
Notice callStartNotice(const std::string& appName, int cancelWindowSeconds);
Notice callEndNotice();
Notice botAlreadyNotice();
Notice botJoinedNotice();
Notice micSilentNotice(bool canReset);

// Notifications of their own, never touched again.
Notification startFailedNotification(const std::string& failure);
Notification stopsSoonNotification(const std::string& siteWarning);
Notification limitReachedNotification(const std::string& reason);
Notification sessionKeptNotification(const std::string& error);
// `callRecordedAgain`: the call goes on and the call watch records it anew by itself.
Notification connectionLostNotification(bool callRecordedAgain);
// The site has not taken the recording's audio yet; it is held for at most `heldSeconds`.
Notification audioHeldNotification(int heldSeconds);

// What an action chosen on a notice asks of the app.
enum class NoticeAnswer { cancelCountdown, keepRecording, continueHere, stopForBot, keepForBot };

// Nothing for a dismissal, an unknown action, or a click on any notice but "botAlready".
std::optional<NoticeAnswer> noticeAnswer(const std::string& identifier, const std::string& action);

}  // namespace norvex
