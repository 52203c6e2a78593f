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
    std::chrono::milliseconds startDelay{0};  // before the start is answered: the pre-roll holds as long
    std::optional<FakeSite::Reply> events;    // the event stream; an empty session's when not given
};

// The start request answered with the session of `token`, by its page relative to the site.
void answerStart(FakeSite& site, const SessionScript& script);

// Everything one recording meets: the start, the audio socket's ready, an event stream that stays
// open, owner speech and deletion.
void scriptSession(FakeSite& site, const SessionScript& script);

// "/api/live/" + token + "/audio".
std::string audioPath(const std::string& token);

// The account check: a device key gets the account of the session store's answers, no key a 401.
FakeSite::Reply accountCheckReply(const FakeSite::Request& request);

// What the recorder meets when tried by hand: the start answered after `startDelay` with the
// session of `token`, the scripted meeting (transcript turns, agent cards, a summary, a decision and
// the display of lens "L1" at revision 3) with its translations and the agent it names, the
// assistant's chat, the session store's endpoints, the account check and the deletion. After the
// recording's stop the session finishes with its notes.
void serveTryOut(FakeSite& site, const std::string& token,
                 std::chrono::milliseconds startDelay = std::chrono::seconds(3));

}  // namespace norvex::test
