#pragma once

#include <optional>
#include <string>

namespace norvex {

// The name of the installed application whose desktop entry id is `desktopId` (the file
// "<desktopId>.desktop" in the XDG applications folders). Nothing when none is installed, it is
// hidden, or the id could not be a plain file name (ids come from other processes).
std::optional<std::string> installedApplicationName(const std::string& desktopId);

}  // namespace norvex
