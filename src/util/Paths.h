#pragma once

#include <string>

namespace norvex {

// XDG base folders, each falling back to its usual place under $HOME. Read afresh on every call so
// tests can point them at a temporary folder.
std::string homeFolder();
std::string stateHome();   // $XDG_STATE_HOME or ~/.local/state
std::string configHome();  // $XDG_CONFIG_HOME or ~/.config
std::string dataHome();    // $XDG_DATA_HOME or ~/.local/share

}  // namespace norvex
