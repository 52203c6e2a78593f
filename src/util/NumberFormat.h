#pragma once

#include <string>

namespace norvex {

// Locale-independent number texts for logs and check output.

// `value` with exactly `digits` digits after the point ("%.3f" in the C locale).
std::string formatFixed(double value, int digits);

// The shortest decimal text that reads back as the same 32-bit float; integral values keep one
// fractional digit ("6.0"), very small or large magnitudes use an exponent ("1e-05").
std::string shortestFloat(float value);

// Whole numbers as plain signed decimal.
std::string formatInt(long long value);

}  // namespace norvex
