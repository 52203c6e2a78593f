#pragma once

#include "support/FakeSite.h"

#include <chrono>
#include <string>
#include <vector>

namespace norvex {
struct SessionModel;
}

namespace norvex::test {

// The meeting that the fake site plays when tried by hand: the demo mode's meeting, an event at a
// time, and then the line still being heard said to its end.
std::vector<std::string> meetingEvents();

// The meeting as a client holds it once every one of those events arrived.
SessionModel heardMeeting();

// Those events one every `gap`, on a stream that then stays open with keep-alives.
FakeSite::Reply scriptedMeeting(std::chrono::milliseconds gap);

// What the site sends once the meeting's notes are written: the whole snapshot with the final
// notes, its sequence, and the event that finishes the session.
std::string meetingEnd();

// The agent whose cards and display the meeting shows.
std::string meetingAgent();

// The translation POST over the meeting's turns, in German, French or Spanish; other turns and
// languages are left out of the answer.
FakeSite::Reply meetingTranslation(const FakeSite::Request& request);

// When a recording of session `token` sends the end of its audio, the notes take `writing`; then
// every open event stream of the session gets the meeting's end and is closed.
void finishAfterStop(FakeSite& site, const std::string& token, std::chrono::milliseconds writing);

}  // namespace norvex::test
