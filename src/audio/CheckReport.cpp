/*
 * Collects the failure texts of a check and, when it finishes, prints them after a prefix as one
 * quoted list, e.g. ["a", "b"].
 */
#include "audio/CheckReport.h"

#include <cstdio>

namespace norvex {

void CheckReport::expect(bool passed, std::string failure)
{
    if (!passed) failures_.push_back(std::move(failure));
}

std::string quotedList(const std::vector<std::string>& texts)
{
    std::string text = "[";
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) text += ", ";
        // Texts are placed between quotes exactly as they are, with no escaping.
        text += '"' + texts[i] + '"';
    }
    return text + "]";
}

bool CheckReport::finish(const std::string& prefix) const
{
    if (passed()) return true;
    const std::string line = prefix + quotedList(failures_) + "\n";
    std::fputs(line.c_str(), stdout);
    // Flushed at once so the line is written even if the process ends right after.
    std::fflush(stdout);
    return false;
}

}  // namespace norvex
