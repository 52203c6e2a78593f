/*
 * Turns the site's chat reply into ChatEntry values. thread makes the bytes valid UTF-8, parses
 * them, and passes each object in items to from along with its index. from reads the fields,
 * collects sources and links, and drops the message when its role or text is empty.
 */
#include "assistant/ChatEntry.h"

#include "util/Utf8.h"

namespace norvex {

std::optional<ChatEntry> ChatEntry::from(const Json::Value& message, std::int64_t id)
{
    ChatEntry entry;
    entry.id = id;
    entry.role = Json::str(Json::at(message, "role"));
    entry.text = Json::str(Json::at(message, "text"));
    if (entry.role.empty() || entry.text.empty()) return std::nullopt;
    entry.via = Json::str(Json::at(message, "via"));
    entry.speaker = Json::str(Json::at(message, "speaker"));
    for (const Json::Value* source : Json::objects(Json::at(message, "sources"))) {
        // Only a number counts; a Boolean start is no start.
        const Json::Value* start = Json::at(source, "start");
        // A number that integer() cannot give falls back to 0, like a start that is missing or not
        // a number.
        entry.sources.push_back({Json::number(start) ? Json::integer(start).value_or(0) : 0,
                                 Json::str(Json::at(source, "speaker")), Json::str(Json::at(source, "text"))});
    }
    for (const Json::Value* link : Json::objects(Json::at(message, "links"))) {
        Link item{Json::str(Json::at(link, "title")), Json::str(Json::at(link, "url"))};
        // A link without an address is dropped; one without a title is kept.
        if (!item.url.empty()) entry.links.push_back(std::move(item));
    }
    return entry;
}

std::optional<std::vector<ChatEntry>> ChatEntry::thread(const std::string& replyBytes)
{
    const auto reply = Json::parse(validUtf8(replyBytes));
    if (!reply || !reply->is_object()) return std::nullopt;
    std::vector<ChatEntry> entries;
    const auto messages = Json::objects(Json::at(*reply, "items"));
    for (std::size_t i = 0; i < messages.size(); ++i) {
        // The index counts every object in items. If the second of three is dropped, the remaining
        // entries keep ids 0 and 2.
        if (auto entry = from(*messages[i], static_cast<std::int64_t>(i))) entries.push_back(std::move(*entry));
    }
    return entries;
}

}  // namespace norvex
