#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// One entry of a pop-up menu, as plain data: the menu is built afresh from a list of these at each
// opening. Titles are plain text.
struct MenuEntry {
    enum class Kind {
        action,  // enabled; choosing it reports `command` and `value`
        line,    // disabled text without an action
        separator,
        submenu,  // enabled; opens `submenu`
    };
    Kind kind = Kind::action;
    std::string title;
    int command = 0;              // the caller's own code for what choosing it does
    std::string value;            // what the command acts on (a mode, an agent id), may be empty
    std::optional<bool> checked;  // a switch or a choice: shown with its check mark on or off
    std::string shortcut;         // a portable key sequence such as "Ctrl+Q", or empty
    std::vector<MenuEntry> submenu;

    bool operator==(const MenuEntry&) const = default;
};

}  // namespace norvex
