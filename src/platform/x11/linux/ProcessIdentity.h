#pragma once

#include <optional>
#include <string>

namespace norvex {

// The application identifier of a running process, by the capture clients' rule: the sandbox's
// app id when it runs in a Flatpak sandbox, else the identifier its executable's name is known by.
// None when the process cannot be read (gone, or another user's).
std::optional<std::string> bundleIdOfProcess(int pid, const std::string& procRoot = "/proc");

}  // namespace norvex
