/*
 * Turns the microphone state into the footer line; only the silent state can list other
 * applications.
 */
#include "store/MicState.h"

namespace norvex {

std::optional<std::string> MicState::line() const
{
    switch (kind) {
        case Kind::off:
            return std::nullopt;
        case Kind::working:
            return "Microphone: working";
        case Kind::retrying:
            return "Microphone: silent \u2014 trying again";
        case Kind::waiting:
            return "Microphone: waiting for an audio device\u2026";
        case Kind::silent:
            break;
    }
    std::string text = "Microphone: silent";
    if (users.empty()) return text;
    text += " \u00b7 also in use by ";
    // With users "A" and "B", this gives "Microphone: silent · also in use by A, B".
    for (std::size_t i = 0; i < users.size(); ++i) text += (i ? ", " : "") + users[i];
    return text;
}

}  // namespace norvex
