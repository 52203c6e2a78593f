/*
 * Turns an after-meeting record and the section's field texts into what the section shows, and
 * builds the JSON bodies of its saves.
 */
#include "settings/look/AfterMeetingLook.h"

#include "util/TextTrim.h"

namespace norvex {

AfterMeetingFields AfterMeetingFields::from(const std::optional<AfterMeeting>& record)
{
    if (!record) return {};
    // A channel that is set fills all three fields. Otherwise the server field takes the first
    // offered server, so servers [a, b] give {a, "", ""}, and no servers give three empty texts.
    if (record->slack) return {record->slack->serverId, record->slack->channel, record->slack->channelName};
    return {record->servers.empty() ? "" : record->servers.front().id, "", ""};
}

std::optional<SlackPart> SlackPart::of(const std::optional<AfterMeeting>& record)
{
    if (!record) return std::nullopt;
    return SlackPart{record->slack, record->servers};
}

AfterMeetingLook afterMeetingLook(const AfterMeeting& record, const AfterMeetingFields& fields)
{
    AfterMeetingLook look;
    look.emailGuests = record.emailGuests;
    look.slackForm = !record.servers.empty();
    // Without servers only the e-mail switch and the hint are shown, so every other field keeps
    // its default.
    if (!look.slackForm) return look;
    for (const AfterMeeting::Server& server : record.servers) look.servers.push_back({server.name, server.id});
    // This is -1 when the server id in the field is not among the offered servers.
    look.serverIndex = choiceIndex(look.servers, fields.server);
    // Saving needs a server and a channel that is not all blanks; the name may be empty.
    look.saveEnabled = !fields.server.empty() && !trimBlanks(fields.channel).empty();
    look.removeShown = record.slack.has_value();
    if (record.lastError) look.lastErrorLine = "Last post failed: " + *record.lastError;
    return look;
}

Json::Value emailGuestsBody(bool on)
{
    return {{"emailGuests", on}};
}

Json::Value slackSaveBody(const AfterMeetingFields& fields)
{
    // Only the channel id is trimmed: the name goes as the person typed it.
    return {{"slack",
             {{"serverId", fields.server}, {"channel", trimBlanks(fields.channel)}, {"channelName", fields.name}}}};
}

Json::Value slackRemoveBody()
{
    // The slack key is sent as JSON null.
    return {{"slack", nullptr}};
}

}  // namespace norvex
