/*
 * Builds the after-meeting record from a reply's "afterMeeting" object, reading every field
 * tolerantly, so only a missing or non-object record gives nothing.
 */
#include "store/records/AfterMeeting.h"

namespace norvex {

std::optional<AfterMeeting> AfterMeeting::fromJson(const Json::Value* root)
{
    const Json::Value* given = Json::at(root, "afterMeeting");
    if (!given || !given->is_object()) return std::nullopt;
    AfterMeeting record;
    record.emailGuests = Json::isTrue(Json::at(given, "emailGuests"));
    // The channel is kept only when "slack" is an object, and each of its three texts may be
    // empty.
    if (const Json::Value* slack = Json::at(given, "slack"); slack && slack->is_object())
        record.slack = Slack{Json::str(Json::at(slack, "serverId")), Json::str(Json::at(slack, "channel")),
                             Json::str(Json::at(slack, "channelName"))};
    for (const Json::Value* server : Json::objects(Json::at(given, "slackServers"))) {
        std::string id = Json::str(Json::at(server, "id"));
        std::string name = Json::str(Json::at(server, "name"));
        // A server without a name shows its id; {"id":"T1"} gives the name "T1".
        if (name.empty()) name = id;
        record.servers.push_back({std::move(id), std::move(name)});
    }
    // A present "message" of any kind counts, so a null one gives the empty text.
    if (const Json::Value* message = Json::at(Json::at(given, "lastSlackError"), "message"))
        record.lastError = Json::str(message);
    return record;
}

}  // namespace norvex
