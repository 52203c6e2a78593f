#pragma once

#include "support/FakeSite.h"

#include <chrono>
#include <optional>
#include <string>

namespace norvex::test {

// One recording's session on the fake site.
struct SessionScript {
    std::string token = "abcdefghijklmnopqrst";
    std::optional<std::string> claim = "claim-key-1";
    bool keepVideo = false;
    std::chrono::milliseconds readyAfter{0};  // after the audio socket opened
    bool countFramesOnly = false;             // for long runs: audio frames are counted, not kept
};

// The start request answered with the session of `token`, by its page relative to the site.
void answerStart(FakeSite& site, const SessionScript& script);

// Everything one recording meets: the start, the audio socket's ready, an event stream that stays
// open, owner speech and deletion.
void scriptSession(FakeSite& site, const SessionScript& script);

// "/api/live/" + token + "/audio".
std::string audioPath(const std::string& token);

}  // namespace norvex::test
