#pragma once

#include "app/desktop/StatusMenu.h"

#include <string>

namespace norvex::test {

// A status menu state with every section shown: a finishing call, a note, the meeting bot in the
// call, the assistant's modes, a filmed recording, the session window, an account with
// `agentCount` voice agents to add, and a missing Screen Recording permission.
inline MenuState fullestMenuState(int agentCount)
{
    MenuState state;
    state.finishCountdown = 9;
    state.note = "The site will stop this recording in 5 minutes.";
    state.linked = true;
    state.elapsed = "1:02:03";
    state.videoApp = "Zoom";
    state.hasSession = true;
    state.owned = true;
    state.tavikMode = "text";
    state.tavikCall = true;
    state.removable = true;
    for (int i = 0; i < agentCount; ++i)
        state.voiceAgents.push_back({"agent-" + std::to_string(i), "Agent " + std::to_string(i)});
    state.canPlay = true;
    state.sessionWindow = {true, true, false};
    state.account = "ada@example.com";
    state.voiceEnabled = true;
    state.screenRecordingAllowed = false;
    state.siteHost = "app.norvex.example";
    return state;
}

}  // namespace norvex::test
