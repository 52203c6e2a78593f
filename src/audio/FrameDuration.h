#pragma once

namespace norvex {

// One mixer frame lasts 80 ms.
inline constexpr int kFrameMillis = 80;
inline constexpr double kFrameSeconds = kFrameMillis / 1000.0;

}  // namespace norvex
