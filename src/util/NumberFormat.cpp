/*
 * Formats numbers with std::to_chars, which ignores the locale, into stack buffers sized for each
 * function's use.
 */
#include "util/NumberFormat.h"

#include <charconv>
#include <cmath>

namespace norvex {

std::string formatFixed(double value, int digits)
{
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    if (result.ec != std::errc()) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    return std::string(buffer, result.ptr);
}

std::string shortestFloat(float value)
{
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    const float magnitude = std::fabs(value);
    // The exponent form is used only for nonzero magnitudes below 1e-4 or from 1e16 up, so
    // 0.00005f prints as "5e-05" and 0.0f as "0.0".
    const bool useExponent = magnitude != 0.0f && (magnitude < 1e-4f || magnitude >= 1e16f);
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                useExponent ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    // Fixed output of an integral float has no point, so 6.0f first gives "6" and becomes "6.0".
    if (!useExponent && text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string formatInt(long long value)
{
    char buffer[32];
    // 32 bytes hold the 20 characters of the most negative long long, so this conversion cannot
    // run out of room.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace norvex
