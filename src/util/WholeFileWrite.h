#pragma once

#include <QFileDevice>

#include <optional>
#include <string>
#include <string_view>

namespace norvex {

// Replaces the file at `path` with `bytes` in one step: the earlier file stays as it was unless
// every byte of the new one reached the disk. `permissions`, when given, are the new file's.
// Nothing on success, else why it failed. Any thread.
std::optional<std::string> replaceFileWhole(const std::string& path, std::string_view bytes,
                                            QFileDevice::Permissions permissions = {});

}  // namespace norvex
