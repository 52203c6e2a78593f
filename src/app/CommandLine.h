#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// The program's modes, looked for anywhere in the arguments in this order; the first found decides.
enum class Mode { SelfTest, SelfCheck, Demo, StreamTest, Probe, Normal };

struct StreamTestArgs {
    std::string url;
    std::string token;
    double seconds = 10;
};

// `args` excludes the program name.
Mode chooseMode(const std::vector<std::string>& args);

// URL, TOKEN and SECONDS after the first "--stream-test"; nothing with fewer than two arguments after it.
std::optional<StreamTestArgs> streamTestArgs(const std::vector<std::string>& args);

// The site of "--stream-test": the origin of an https URL with a host ("https://host[:port]", the
// port only when it is not 443), so that a session page serves as well as its origin; nothing for
// any other text.
std::optional<std::string> streamTestSite(const std::string& url);

// Whether the autostart entry launched the program: it passes "--login-item".
bool isLoginLaunch(const std::vector<std::string>& args);

// SECONDS of "--probe": the last argument read as a decimal number, else 6 (also when it is not
// finite or too large for a timer).
double probeSeconds(const std::vector<std::string>& args);

}  // namespace norvex
