/*
 * Formats milliseconds as minutes and seconds, with hours from one hour up: 3725000 ms gives
 * "1:02:05".
 */
#include "site/ElapsedClock.h"

#include <cstdio>

namespace norvex {

std::string clock(std::int64_t ms)
{
    const long long s = ms < 0 ? 0 : ms / 1000;
    char text[48];
    if (ms > 3599999)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

}  // namespace norvex
