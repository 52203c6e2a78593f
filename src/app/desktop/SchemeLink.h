#pragma once

#include "platform/desktop/Alerts.h"
#include "site/SessionPage.h"

#include <string>

namespace norvex {

// A link of the app's own scheme, "norvex-audio://attach?session=" + a session page, as read.
struct SchemeLink {
    enum class Kind {
        ignored,   // another scheme or host: not the app's business
        refused,   // an attach link without a usable session page
        accepted,  // an https session page of one of ORIGINS
    };
    Kind kind = Kind::ignored;
    std::string page;
    SessionPage session;
    bool operator==(const SchemeLink&) const = default;
};

SchemeLink readSchemeLink(const std::string& link);

inline constexpr const char* kRefusedLinkNote = "That link is not a norvex session.";

// "refused attach: " + the link, percent-encoded so that it stays on one line, with anything
// shaped like a session token left out.
std::string refusedLinkLogLine(const std::string& link);

// Asked before an accepted link records anything: a web page can send such a link. Cancel is the
// default and changes nothing.
Alert linkQuestion(const SessionPage& session, bool recordingRuns);
inline constexpr int kLinkRecordButton = 0;
inline constexpr int kLinkCancelButton = 1;

}  // namespace norvex
