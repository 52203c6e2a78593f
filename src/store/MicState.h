#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// The microphone as the app reports it.
struct MicState {
    // `waiting`: no microphone could be captured (the sound server is away, or no input device is
    // left); capture is retried, and the state stays until the microphone is heard again.
    enum class Kind { silent, off, working, retrying, waiting };

    Kind kind = Kind::off;
    std::vector<std::string> users;  // silent only: the other applications that use the microphone
    bool canReset = false;           // silent only: resetting the microphone permission is offered

    static MicState silent(std::vector<std::string> users, bool canReset)
    {
        return {Kind::silent, std::move(users), canReset};
    }
    static MicState off() { return {}; }
    static MicState working() { return {Kind::working, {}, false}; }
    static MicState retrying() { return {Kind::retrying, {}, false}; }
    static MicState waiting() { return {Kind::waiting, {}, false}; }

    // The footer's microphone line; nothing while no capture runs.
    std::optional<std::string> line() const;

    // The users and the reset offer belong to the silent state only.
    bool operator==(const MicState& other) const
    {
        if (kind != other.kind) return false;
        return kind != Kind::silent || (users == other.users && canReset == other.canReset);
    }
};

}  // namespace norvex
