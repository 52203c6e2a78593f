#pragma once

#include "settings/look/Choice.h"
#include "store/records/AfterMeeting.h"
#include "util/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// What the after-meeting section's three fields hold: the chosen Slack server's id, the channel
// id and the channel name as typed.
struct AfterMeetingFields {
    std::string server;
    std::string channel;
    std::string name;

    // The fields as a record sets them: its channel, else its first server and empty texts.
    static AfterMeetingFields from(const std::optional<AfterMeeting>& record);
    bool operator==(const AfterMeetingFields&) const = default;
};

// The part of a record that the fields are filled from: the channel set and the servers offered.
// The fields are filled again only when it changes, so switching the e-mail does not wipe a
// channel being typed.
struct SlackPart {
    std::optional<AfterMeeting::Slack> slack;
    std::vector<AfterMeeting::Server> servers;

    static std::optional<SlackPart> of(const std::optional<AfterMeeting>& record);
    bool operator==(const SlackPart&) const = default;
};

struct AfterMeetingLook {
    bool emailGuests = false;
    bool slackForm = false;  // servers listed; else only the hint to connect Slack
    std::vector<Choice<std::string>> servers;
    int serverIndex = -1;
    bool saveEnabled = false;
    bool removeShown = false;
    std::optional<std::string> lastErrorLine;
    bool operator==(const AfterMeetingLook&) const = default;
};

AfterMeetingLook afterMeetingLook(const AfterMeeting& record, const AfterMeetingFields& fields);

// The bodies of the section's three saves.
Json::Value emailGuestsBody(bool on);
Json::Value slackSaveBody(const AfterMeetingFields& fields);
Json::Value slackRemoveBody();

}  // namespace norvex
