#pragma once

#include "app/CommandLine.h"

#include <cstddef>
#include <string>
#include <vector>

namespace norvex {

struct SummarySection;

// "--stream-test URL TOKEN [SECONDS]": follows a live session's event stream without recording,
// printing one line a second for SECONDS seconds. Returns the exit status: 0, or 2 when URL is not
// an https URL with a host (one line on standard error then).
int runStreamTest(const StreamTestArgs& args);

// One line of the reader: "turns N cards N summary ["id:N", …] connected B finished B".
std::string streamLine(std::size_t turns, std::size_t cards, const std::vector<SummarySection>& sections,
                       bool connected, bool finished);

}  // namespace norvex
