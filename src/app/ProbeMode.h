#pragma once

#include <string>
#include <vector>

namespace norvex {

// "--probe" [SECONDS]: captures the microphone, then SECONDS later the call audio while speech is
// played, and logs what arrives each second for ten seconds. Returns the exit status (always 0).
int runProbe(const std::vector<std::string>& args);

}  // namespace norvex
