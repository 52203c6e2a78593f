/*
 * Builds the About window's texts from the version parts, the first site origin and the log path.
 */
#include "app/core/AboutText.h"

#include "app/core/SiteAddresses.h"

namespace norvex {

std::string versionText(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build)
{
    const auto part = [](const std::optional<std::string>& value) {
        // An absent part and an empty part both count as missing.
        return value && !value->empty() ? *value : std::string("?");
    };
    // A build numbered as its version (as this program's is) says it once.
    if (part(shortVersion) == part(build) && part(build) != "?") return part(build);
    return part(shortVersion) + " (" + part(build) + ")";
}

AboutInfo aboutInfo(const std::string& versionText, const std::string& firstOrigin, const std::string& logPath)
{
    AboutInfo about;
    about.name = "norvex";
    about.version = versionText;
    about.credits =
        "Records every side of a meeting — the call and the room — into a private norvex session, and shows it in a "
        "small window: transcript, agents and summary.\n\nSite: " +
        siteHost(firstOrigin) + "\nLog: " + logPath;
    return about;
}

}  // namespace norvex
