/*
 * Reads the site's list of connected tool servers into records, in the list's order, keeping only
 * servers that are usable.
 */
#include "store/records/ConnServer.h"

namespace norvex {

namespace {

ConnTool readTool(const Json::Value* object)
{
    // The site's "description" becomes the tool's detail.
    return {Json::str(Json::at(object, "name")), Json::str(Json::at(object, "description")),
            Json::isTrue(Json::at(object, "readOnly"))};
}

}  // namespace

std::vector<ConnServer> connectedServers(const Json::Value* reply)
{
    std::vector<ConnServer> servers;
    for (const Json::Value* object : Json::objects(Json::at(reply, "servers"))) {
        ConnServer server{Json::str(Json::at(object, "id")),
                          Json::str(Json::at(object, "name")),
                          Json::str(Json::at(object, "status")),
                          {}};
        // Tools are read before the filter, because a server whose tool list comes out empty is
        // dropped.
        for (const Json::Value* tool : Json::objects(Json::at(object, "tools"))) server.tools.push_back(readTool(tool));
        // A "pending" server is dropped even when it lists tools.
        if (server.id.empty() || server.status == "pending" || server.tools.empty()) continue;
        servers.push_back(std::move(server));
    }
    return servers;
}

}  // namespace norvex
