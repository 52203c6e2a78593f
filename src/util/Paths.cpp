/*
 * Resolves XDG base folders from the environment, falling back to subfolders of the home folder,
 * which itself comes from HOME, the password database, or /tmp.
 */
#include "util/Paths.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace norvex {

namespace {

std::string fromEnvOr(const char* variable, const std::string& fallbackUnderHome)
{
    const char* value = std::getenv(variable);
    // Relative values are invalid by the XDG rules and are ignored.
    if (value && value[0] == '/') return value;
    // The fallback is appended to the home folder: with HOME=/u, stateHome() gives
    // /u/.local/state.
    return homeFolder() + fallbackUnderHome;
}

}  // namespace

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset.
    if (home && home[0]) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

std::string stateHome() { return fromEnvOr("XDG_STATE_HOME", "/.local/state"); }
std::string configHome() { return fromEnvOr("XDG_CONFIG_HOME", "/.config"); }
std::string dataHome() { return fromEnvOr("XDG_DATA_HOME", "/.local/share"); }

}  // namespace norvex
