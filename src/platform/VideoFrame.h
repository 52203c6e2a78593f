#pragma once

#include <QImage>

#include <cstdint>

namespace norvex {

// One picture of a followed window and when it was taken, in milliseconds of the capture clock
// (the monotonic clock the window stream was given).
struct VideoFrame {
    QImage image;  // Format_RGB32, the window's own size at that moment
    std::int64_t timeMs = 0;
};

}  // namespace norvex
