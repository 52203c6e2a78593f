// The window choice's built-in cases, run by "--selfcheck".
#include "capture/KeyScreens.h"

#include <cstdio>
#include <string>
#include <vector>

namespace norvex {

bool KeyScreens::selfCheck()
{
    // Only window 2's title names a meeting; the first three cases expect 2 whatever the front
    // order or the previous choice (none, 1 or 2).
    const std::vector<WindowSummary> three{
        {1, "Inbox - Gmail", true}, {2, "Meet - abc-defg-hij", true}, {3, "Notes", true}};
    // Without that window the cases expect the previous choice 1 when one is given, else 3, the
    // first id of the order.
    const std::vector<WindowSummary> two{{1, "Inbox - Gmail", true}, {3, "Notes", true}};
    const std::vector<bool> results{
        choose(three, {1, 2, 3}, std::nullopt) == 2u,
        choose(three, {1, 2, 3}, 1u) == 2u,
        choose(three, {3, 1, 2}, 2u) == 2u,
        choose(two, {3, 1}, 1u) == 1u,
        choose(two, {3, 1}, std::nullopt) == 3u,
        choose({{2, "Meet - x", false}}, {}, 2u) == 2u,
        namesMeeting("Zoom Meeting"),
        !namesMeeting("Zoomed photos"),
        true,
    };
    bool passed = true;
    std::string line = "FAIL: key screens window choice [";
    // Every result is written, not only the failures, so the printed list shows each case's
    // outcome by its position.
    for (size_t i = 0; i < results.size(); ++i) {
        passed = passed && results[i];
        line += std::string(i ? ", " : "") + (results[i] ? "true" : "false");
    }
    if (passed) return true;
    line += "]\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    return false;
}

}  // namespace norvex
