#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace norvex {

// Tells the owner's own speech from the call bleeding into the microphone, frame by frame, and
// turns it into speaking edges. A value owned by the mixer and used on its queue only.
struct OwnerVoice {
    struct Totals {
        std::int64_t frames = 0;    // frames fed; also the index of the next frame
        std::int64_t credited = 0;  // frames inside closed turns, short pauses included
        std::int64_t turns = 0;     // closed turns
        std::int64_t withheld = 0;  // speech-level frames not taken because the call was as loud
        std::int64_t blips = 0;     // single voiced frames that started no turn

        bool operator==(const Totals&) const = default;

        // The one-line account logged after a recording.
        std::string summary() const;
    };

    struct Edge {
        bool speaking = false;   // true for a start, false for a stop
        std::int64_t frame = 0;  // first voiced frame of the turn for a start, its last for a stop

        bool operator==(const Edge&) const = default;
    };

    Totals totals;
    bool speaking = false;
    float env = 0.0f;  // the call's level, jumping up at once and decaying by 0.7 a frame
    std::int64_t run = 0;
    std::int64_t gap = 0;
    std::int64_t startFrame = 0;

    // One frame's microphone and call levels with the echo gate's coupling.
    std::optional<Edge> feed(float mic, float call, float coupling);

    // Ends an open turn at its last voiced frame.
    std::optional<Edge> close();

    // Clears the turn state and keeps the totals, as every capture start does.
    void clearTurn();

    static bool selfCheck();

private:
    Edge endTurn(std::int64_t lastVoicedFrame);
};

}  // namespace norvex
