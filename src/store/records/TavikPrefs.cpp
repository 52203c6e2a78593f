/*
 * Reads the assistant's preferences from top-level reply fields; there is no record unless
 * "tavikVoice" is a boolean.
 */
#include "store/records/TavikPrefs.h"

namespace norvex {

namespace {

std::optional<std::string> stringOf(const Json::Value* value)
{
    // A value of any other type gives nothing rather than a text.
    if (!value || !value->is_string()) return std::nullopt;
    return value->get_ref<const std::string&>();
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    // {"A", "B"} gives "A, B"; an empty list gives "".
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
    return text;
}

}  // namespace

std::optional<TavikPrefs> TavikPrefs::fromJson(const Json::Value* root)
{
    const std::optional<bool> voice = Json::boolean(Json::at(root, "tavikVoice"));
    if (!voice) return std::nullopt;
    TavikPrefs prefs;
    prefs.voice = *voice;
    // Listening and live mode default to on when the reply leaves them out or gives a non-boolean.
    prefs.listens = Json::boolean(Json::at(root, "tavik")).value_or(true);
    prefs.live = Json::boolean(Json::at(root, "tavikLive")).value_or(true);
    prefs.avatar = stringOf(Json::at(root, "tavikAvatar"));
    prefs.callTools = stringOf(Json::at(root, "tavikCallTools"));
    prefs.stopBy = stringOf(Json::at(root, "tavikStopBy"));
    prefs.leaveBy = stringOf(Json::at(root, "tavikLeaveBy"));
    prefs.quietBy = stringOf(Json::at(root, "tavikQuietBy"));
    prefs.callPeople = joined(Json::strings(Json::at(root, "tavikCallPeople")));
    return prefs;
}

}  // namespace norvex
