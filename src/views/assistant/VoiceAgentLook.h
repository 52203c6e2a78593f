#pragma once

#include <string>

namespace norvex {

class VoiceAgentModel;

// What the bot window's form shows for the model's state.
struct VoiceAgentLook {
    enum class Status { none, progress, joined, failed };

    bool fieldsEnabled = true;  // link and title
    bool pickerVisible = false;
    bool buttonsVisible = true;  // "Send" and the button without voice
    bool sendEnabled = false;    // "Send"
    Status status = Status::none;
    std::string statusText;  // progress text or failure message
    bool openPageVisible = false;
    bool activeRowVisible = false;
    std::string activeText;  // "Voice agent: <name> —"
    bool operator==(const VoiceAgentLook&) const = default;
};

VoiceAgentLook voiceAgentLook(const VoiceAgentModel& model);

}  // namespace norvex
