#include "site/SessionModel.h"

#include "site/SnapshotPatch.h"

#include <algorithm>

namespace norvex {

namespace {

std::optional<Json::Value> parseObject(std::string_view data)
{
    auto parsed = Json::parse(data);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

}  // namespace

void SessionModel::apply(std::string_view event, std::string_view data)
{
    if (event == "sync") {
        applySync(data);
        return;
    }
    const bool known = event.empty() || event == "message" || event == "patch" || event == "turn" ||
                       event == "partial" || event == "status";
    if (!known) return;
    auto object = parseObject(data);
    if (!object) return;
    if (event.empty() || event == "message")
        applySnapshot(std::move(*object));
    else if (event == "patch")
        applyPatch(std::move(*object));
    else if (event == "turn")
        applyTurn(*object);
    else if (event == "partial")
        applyPartial(*object);
    else {
        statusState = Json::str(Json::at(*object, "state"));
        statusNotice = Json::str(Json::at(*object, "notice"));
    }
}

void SessionModel::applySnapshot(Json::Value data)
{
    if (Json::isTrue(Json::at(data, "finished"))) {
        finished = true;
        partials.clear();
        return;
    }
    snapshot = std::move(data);
    needsResync = false;
    absorbTurns();
}

void SessionModel::applySync(std::string_view data)
{
    const auto object = parseObject(data);
    patchSeq = object ? Json::integer(Json::at(*object, "patchSeq")).value_or(-1) : -1;
}

void SessionModel::applyPatch(Json::Value data)
{
    const auto number = Json::integer(Json::at(data, "patchSeq"));
    if (!number) return;
    if (patchSeq < 0) {
        needsResync = true;
        return;
    }
    // Checked before the successor so that a sequence at the top of the range never overflows.
    if (*number <= patchSeq) return;
    if (*number - 1 != patchSeq) {
        needsResync = true;
        return;
    }
    applyPatchChanges(snapshot, data);
    patchSeq = *number;
    absorbTurns();
}

void SessionModel::applyTurn(const Json::Value& data)
{
    if (auto row = TurnRow::fromJson(data)) turnMap.insert_or_assign(row->id, std::move(*row));
}

void SessionModel::applyPartial(const Json::Value& data)
{
    std::string id = Json::str(Json::at(data, "id"));
    if (Json::isTrue(Json::at(data, "done"))) {
        partials.erase(id);
        return;
    }
    ChatText chat = readChatText(Json::str(Json::at(data, "text")));
    TurnRow row{-1,
                Json::str(Json::at(data, "speaker")),
                Json::integer(Json::at(data, "start")).value_or(0),
                std::move(chat.text),
                chat.typed,
                true};
    partials.insert_or_assign(std::move(id), std::move(row));
}

void SessionModel::absorbTurns()
{
    for (const Json::Value* object : Json::objects(Json::at(snapshot, "turns"))) {
        if (auto row = TurnRow::fromJson(*object)) turnMap.insert_or_assign(row->id, std::move(*row));
    }
}

std::vector<TurnRow> SessionModel::turns() const
{
    std::vector<TurnRow> rows;
    rows.reserve(turnMap.size() + partials.size());
    for (const auto& entry : turnMap) rows.push_back(entry.second);
    const auto firstPartial = rows.size();
    for (const auto& entry : partials) {
        if (!entry.second.text.empty()) rows.push_back(entry.second);
    }
    std::stable_sort(rows.begin() + static_cast<std::ptrdiff_t>(firstPartial), rows.end(),
                     [](const TurnRow& a, const TurnRow& b) { return a.start < b.start; });
    std::int64_t number = -1;
    for (auto row = rows.begin() + static_cast<std::ptrdiff_t>(firstPartial); row != rows.end(); ++row)
        row->id = number--;
    return rows;
}

}  // namespace norvex
