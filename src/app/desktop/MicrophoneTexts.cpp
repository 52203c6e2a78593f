/*
 * Turns the ids of applications using the microphone into names and builds the log lines about a
 * silent microphone. microphoneUserNames feeds microphoneUsersText, and its text goes into both
 * log lines.
 */
#include "app/desktop/MicrophoneTexts.h"

namespace norvex {

std::vector<std::string> microphoneUserNames(const std::set<std::string>& ids, const std::vector<CallAppRow>& callApps,
                                             const InstalledName& installedName)
{
    std::vector<std::string> names;
    // ids is a set, so the names come out in id order, one per distinct id.
    for (const std::string& id : ids) {
        std::optional<std::string> name;
        for (const auto& [prefix, appName] : callApps) {
            // Rows are tried in callApps order and the first prefix match wins, so a longer prefix
            // listed after a shorter one it begins with is never reached.
            if (id.compare(0, prefix.size(), prefix) == 0) {
                name = appName;
                break;
            }
        }
        // Asked only when no call app matches and a lookup is given. An id that nothing names
        // stays as the id itself.
        if (!name && installedName) name = installedName(id);
        names.push_back(name.value_or(id));
    }
    return names;
}

std::string microphoneUsersText(const std::vector<std::string>& names)
{
    // An empty list reads "nobody"; otherwise the names are joined with ", ".
    if (names.empty()) return "nobody";
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string microphoneRebuildLine(const std::string& usersText)
{
    return "microphone: exact zeros for 30 s; rebuilding the capture (also using the microphone: " + usersText + ")";
}

std::string microphoneStillSilentLine(const std::string& usersText, bool canReset)
{
    return "microphone: still exact zeros after the rebuild; also using it: " + usersText + "; signature " +
           (canReset ? "changed since it last worked: Fix (permission reset) offered"
                     : "unchanged (or never seen working): no permission reset offered");
}

}  // namespace norvex
