#pragma once

#include "site/SessionAPI.h"

#include <functional>

namespace norvex {

// Hands out the session's current SessionAPI. Models ask it for every request, so a session that
// an account has taken over stops sending its claim key at once.
using SessionApiProvider = std::function<SessionAPI()>;

}  // namespace norvex
