#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace norvex {

// One row of the call-application table: a bundle id prefix and the application's name.
using CallAppRow = std::pair<std::string, std::string>;

// The name of an installed application by its id, when one is installed.
using InstalledName = std::function<std::optional<std::string>(const std::string& id)>;

// Names of the other microphone users, in the order of their sorted ids: the first table row whose
// prefix the id starts with, else the installed application's name, else the id itself.
std::vector<std::string> microphoneUserNames(const std::set<std::string>& ids, const std::vector<CallAppRow>& callApps,
                                             const InstalledName& installedName);

// The names joined with ", ", or "nobody".
std::string microphoneUsersText(const std::vector<std::string>& names);

// Log lines of the silence answer.
std::string microphoneRebuildLine(const std::string& usersText);
std::string microphoneStillSilentLine(const std::string& usersText, bool canReset);
inline constexpr const char* kMicrophoneSoundAgain = "microphone: sound again";
inline constexpr const char* kMicrophoneFixRefused =
    "microphone: Fix ignored (the signature has not changed, a reset would only remove the permission)";

}  // namespace norvex
