#pragma once

#include <map>
#include <optional>
#include <string>

namespace norvex {

// The application identifier of a recording stream, from its properties: the sandbox's app id,
// then the application's own id (a known Flatpak id as the identifier the call detector knows),
// then a known binary name's usual identifier, then the binary name.
std::optional<std::string> bundleIdFor(const std::map<std::string, std::string>& properties);

// The identifier a program is known by from its executable's name: the usual identifier of a known
// call application or browser, else the name itself. None for an empty name.
std::optional<std::string> bundleIdForBinary(const std::string& binaryName);

}  // namespace norvex
