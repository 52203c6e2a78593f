#pragma once

#include <utility>

namespace norvex {

// Records the call's meeting window as one H.264 MP4 file per session, hands it over to the
// Unsent folder when the session ends and starts its upload.
class VideoRecorder {
public:
    // The video's size for a window of these pixel lengths: at most 1280 on the longest side, never
    // enlarged, each side even and at least 2.
    static std::pair<int, int> size(double width, double height);

    // The recorder's built-in cases; each failed one prints its line.
    static bool selfCheck();
};

}  // namespace norvex
