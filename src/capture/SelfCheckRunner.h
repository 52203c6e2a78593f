#pragma once

#include "capture/KeyScreenPicker.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace norvex {

// One offer of the picker's scripted cases and the line printed when its result is not the one
// expected. An unchecked offer only feeds the picker.
struct PickerCase {
    double atSeconds = 0;
    Grid grid;
    bool kept = false;
    std::string failure;
    bool checked = true;
};

// A component's built-in check: prints its own failure lines and answers whether all held.
struct NamedCheck {
    std::string name;
    std::function<bool()> run;
};

// The picker's scripted cases, in order.
std::vector<PickerCase> pickerCases();

// Every component's check, in the order "--selfcheck" runs them.
std::vector<NamedCheck> componentChecks();

// Runs every picker case on one fresh picker (printing each failure to `out`), then the checks
// until one fails, then the share rules; prints "ok" or "FAIL" last. True when all held.
bool runSelfCheck(const std::vector<PickerCase>& cases, const std::vector<NamedCheck>& checks, std::ostream& out);

}  // namespace norvex
