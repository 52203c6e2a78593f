#include "site/SnapshotPatch.h"

#include <algorithm>
#include <cstdint>

namespace norvex {

namespace {

void applySet(Json::Value& snapshot, Json::Value* set, PatchedKeys& changed)
{
    if (!set || !set->is_object()) return;
    for (auto& [key, value] : set->items()) {
        changed[key] = 0;
        if (value.is_null())
            snapshot.erase(key);
        else
            snapshot[key] = std::move(value);
    }
}

void applyAppend(Json::Value& snapshot, Json::Value* append, PatchedKeys& changed)
{
    if (!append || !append->is_object()) return;
    for (auto& [key, entry] : append->items()) {
        const Json::Value* from = Json::at(entry, "from");
        Json::Value* items = entry.is_object() && entry.contains("items") ? &entry["items"] : nullptr;
        if (!from || !from->is_number() || !items || !items->is_array()) continue;
        const std::int64_t count = Json::integer(from).value_or(-1);
        if (count < 0) continue;

        Json::Value& list = snapshot[key];
        if (!list.is_array()) list = Json::Value::array();
        auto& elements = list.get_ref<Json::Value::array_t&>();
        // The list is cut back in place: re-sending a long transcript's tail must not copy its head.
        const auto keep =
            static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(count), elements.size()));
        elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(keep), elements.end());
        // A key also set by this patch changed whole.
        auto [entryChanged, added] = changed.try_emplace(key, keep);
        if (!added) entryChanged->second = std::min(entryChanged->second, keep);
        for (Json::Value& item : *items) elements.push_back(std::move(item));
    }
}

}  // namespace

PatchedKeys applyPatchChanges(Json::Value& snapshot, Json::Value& patch)
{
    // The owner may have replaced the snapshot by hand; erasing from a non-object would throw.
    if (!snapshot.is_object()) snapshot = Json::Value::object();
    auto member = [&](const char* key) -> Json::Value* {
        auto found = patch.find(key);
        return found == patch.end() ? nullptr : &*found;
    };
    PatchedKeys changed;
    applySet(snapshot, member("set"), changed);
    applyAppend(snapshot, member("append"), changed);
    return changed;
}

}  // namespace norvex
