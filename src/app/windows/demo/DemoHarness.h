#pragma once

#include <string>
#include <vector>

namespace norvex {

// The "--demo" mode: the session window (or one agent display window) over built-in sample data,
// on screen or photographed to a PNG file. Runs the application's event loop until the shot is
// taken, or until the last window on screen is closed; returns the exit status: 0, 1 when a shot
// could not be saved, or 2 when "--shot" comes without a path. Needs the QApplication; `args`
// exclude the program name.
int runDemo(const std::vector<std::string>& args);

}  // namespace norvex
