#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norvex {

class LocalInstanceChannel;

// The links among the program's arguments: everything that is not an option.
std::vector<std::string> linkArguments(const std::vector<std::string>& args);

// Makes this launch the one instance, listening on `channel`, or hands its links (a reopen when it
// has none) to the instance that runs and answers the exit status this launch ends with.
std::optional<int> becomeTheInstance(LocalInstanceChannel& channel, const std::string& socketPath,
                                     const std::vector<std::string>& links);

}  // namespace norvex
