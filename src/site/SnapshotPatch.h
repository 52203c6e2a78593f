#pragma once

#include "util/Json.h"

namespace norvex {

// Applies a patch's "set" and then its "append" to the top-level keys of `snapshot` (an object),
// moving the new values out of `patch`. Entries that cannot be read are skipped.
void applyPatchChanges(Json::Value& snapshot, Json::Value& patch);

}  // namespace norvex
