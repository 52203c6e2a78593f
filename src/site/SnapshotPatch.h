#pragma once

#include "util/Json.h"

#include <cstddef>
#include <map>
#include <string>

namespace norvex {

// Top-level keys that a patch changed, each with the first list position that may differ: 0 for
// a value set or removed whole, the cut for a list that was cut back and extended.
using PatchedKeys = std::map<std::string, std::size_t>;

// Applies a patch's "set" and then its "append" to the top-level keys of `snapshot` (an object),
// moving the new values out of `patch`. Entries that cannot be read are skipped.
PatchedKeys applyPatchChanges(Json::Value& snapshot, Json::Value& patch);

}  // namespace norvex
