#pragma once

#include <string>
#include <string_view>

namespace norvex {

// Appends "<UTC time to the second>Z <message>\n" to the log file, the message on one line: line
// breaks in it become blanks. Never fails towards the caller (a log file that cannot be opened or
// written is reported once on standard error, and a line cut short is taken back); callable from any
// thread, and lines from overlapping calls land whole.
void log(std::string_view message);

// $XDG_STATE_HOME/norvex-audio.log, with ~/.local/state when the variable is unset.
std::string logFilePath();

// The time as the log writes it, e.g. 2025-03-01T09:05:07Z.
std::string isoUtcSeconds(long long secondsSinceEpoch);

}  // namespace norvex
