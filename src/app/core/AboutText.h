#pragma once

#include "platform/desktop/Alerts.h"

#include <optional>
#include <string>

namespace norvex {

// "1.4 (212)"; a missing part is written "?"; a build that repeats the version, "0.1.0".
std::string versionText(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build);

// The About window: the name, the version text, and credits naming the site and the log file.
AboutInfo aboutInfo(const std::string& versionText, const std::string& firstOrigin, const std::string& logPath);

}  // namespace norvex
