/*
 * Defines the entries of the assistant section's pickers and builds the section's look from the
 * assistant's preferences. Each picker is built only when its field is present. A value that is
 * not among the entries gives a picker with no selection.
 */
#include "settings/look/TavikLook.h"

namespace norvex {

// Each list is built once on the first call and returned by reference; an entry's position is its
// index in the picker.
const std::vector<Choice<std::string>>& callToolsChoices()
{
    static const std::vector<Choice<std::string>> choices = {
        {"Only me", "owner"},
        {"Me and the people I name", "named"},
        {"Anyone in the call", "everyone"},
        {"Nobody: only the tools I give Tavik in a session", "nobody"},
    };
    return choices;
}

const std::vector<Choice<std::string>>& stopByChoices()
{
    // The same two values as quietByChoices, but with "Everyone" listed first.
    static const std::vector<Choice<std::string>> choices = {{"Everyone", "everyone"}, {"Only me", "owner"}};
    return choices;
}

const std::vector<Choice<std::string>>& quietByChoices()
{
    static const std::vector<Choice<std::string>> choices = {{"Only me", "owner"}, {"Everyone", "everyone"}};
    return choices;
}

const std::vector<Choice<std::string>>& leaveByChoices()
{
    // The leave picker shares the quiet picker's entries, so both return the same vector.
    return quietByChoices();
}

const std::vector<Choice<std::string>>& avatarChoices()
{
    static const std::vector<Choice<std::string>> choices = {
        {"A different one each meeting", "random"},
        {"Storybook Tavik", "storybook"},
        {"Professional", "professional"},
        {"Marvin", "marvin"},
        {"KIT", "kit"},
        {"HAL", "hal"},
        {"Off (pictures only)", "off"},
    };
    return choices;
}

namespace {

std::optional<TavikPickerLook> picker(const char* title, const std::vector<Choice<std::string>>& entries,
                                      const std::optional<std::string>& value)
{
    // An absent field hides the picker, instead of showing one with nothing chosen.
    if (!value) return std::nullopt;
    return TavikPickerLook{title, entries, choiceIndex(entries, *value)};
}

}  // namespace

TavikLook tavikLook(const TavikPrefs& prefs, bool sameCall)
{
    TavikLook look;
    look.listens = prefs.listens;
    look.voice = prefs.voice;
    look.live = prefs.live;
    look.sameCall = sameCall;
    look.tools = picker("In calls, who may have Tavik use my tools", callToolsChoices(), prefs.callTools);
    // This follows the value alone, so the row is hidden when callTools is missing or holds any
    // other value.
    look.namesRow = prefs.callTools == "named";
    look.stop = picker("Who can stop Tavik in a call", stopByChoices(), prefs.stopBy);
    look.quiet = picker("Who can make Tavik text only or quiet", quietByChoices(), prefs.quietBy);
    look.leave = picker("Who can make Tavik leave a call", leaveByChoices(), prefs.leaveBy);
    // The avatar field fills the camera picker; a value that is not listed shows no selection.
    look.camera = picker("On the bot's camera", avatarChoices(), prefs.avatar);
    return look;
}

}  // namespace norvex
