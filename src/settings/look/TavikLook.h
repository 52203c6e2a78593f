#pragma once

#include "settings/look/Choice.h"
#include "store/records/TavikPrefs.h"

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// One of the assistant's pickers: its title, entries and the field's value as the selection.
struct TavikPickerLook {
    std::string title;
    std::vector<Choice<std::string>> entries;
    int selected = -1;
    bool operator==(const TavikPickerLook&) const = default;
};

// The controls of the assistant section; each picker only when the site sent its field.
struct TavikLook {
    bool listens = false;
    bool voice = false;
    bool live = false;
    bool sameCall = false;  // "Tavik speaks through the meeting bot"
    std::optional<TavikPickerLook> tools;
    bool namesRow = false;  // the names field and "Save names", under the tools picker
    std::optional<TavikPickerLook> stop;
    std::optional<TavikPickerLook> quiet;
    std::optional<TavikPickerLook> leave;
    std::optional<TavikPickerLook> camera;
    bool operator==(const TavikLook&) const = default;
};

TavikLook tavikLook(const TavikPrefs& prefs, bool sameCall);

// The entries of each picker, in the order shown.
const std::vector<Choice<std::string>>& callToolsChoices();
const std::vector<Choice<std::string>>& stopByChoices();
const std::vector<Choice<std::string>>& quietByChoices();
const std::vector<Choice<std::string>>& leaveByChoices();
const std::vector<Choice<std::string>>& avatarChoices();

}  // namespace norvex
