#pragma once

#include <optional>

namespace norvex {

// Notices a microphone that delivers nothing but exact zeros for 30 s, and sound coming back.
// A value owned by the mixer and used on its queue only.
struct MicSilenceGuard {
    double quiet = 0.0;          // seconds of consecutive exactly silent steps
    std::optional<bool> silent;  // the last state reported; none before the first report

    // One step: its largest absolute microphone sample and its length. True when the microphone
    // has gone silent, false when it has sound, none when nothing changed.
    std::optional<bool> feed(float peak, double dtSeconds);

    static bool selfCheck();
};

}  // namespace norvex
