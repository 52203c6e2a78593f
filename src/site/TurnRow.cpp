/*
 * Reads final transcript turns from site JSON and strips the chat prefix off typed lines, trimming
 * the blanks that follow it.
 */
#include "site/TurnRow.h"

#include <QString>

namespace norvex {

namespace {
constexpr std::string_view typedPrefix = "(typed in the chat)";
}

ChatText readChatText(std::string text)
{
    // The match is exact and case-sensitive; any other text comes back unchanged with typed false.
    if (!text.starts_with(typedPrefix)) return {std::move(text), false};
    const QString rest =
        QString::fromUtf8(text.data() + typedPrefix.size(), qsizetype(text.size() - typedPrefix.size()));
    // Both ends are trimmed, so "(typed in the chat)  hello " becomes "hello".
    return {rest.trimmed().toStdString(), true};
}

std::optional<TurnRow> TurnRow::fromJson(const Json::Value& object)
{
    const auto number = Json::integer(Json::at(object, "t"));
    if (!number) return std::nullopt;
    ChatText chat = readChatText(Json::str(Json::at(object, "text")));
    // A missing "start" reads as 0, and turns read here are never partial.
    return TurnRow{*number,
                   Json::str(Json::at(object, "speaker")),
                   Json::integer(Json::at(object, "start")).value_or(0),
                   std::move(chat.text),
                   chat.typed,
                   false};
}

}  // namespace norvex
