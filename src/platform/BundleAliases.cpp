#include "platform/BundleAliases.h"

#include <array>
#include <utility>

namespace norvex {

namespace {

// Linux programs of call applications and browsers, under the identifiers the call detector's
// table knows them by.
constexpr std::array<std::pair<const char*, const char*>, 17> ALIASES{{
    {"zoom", "us.zoom.xos"},
    {"ZoomLauncher", "us.zoom.xos"},
    {"firefox", "org.mozilla.firefox"},
    {"firefox-esr", "org.mozilla.firefox"},
    {"chrome", "com.google.Chrome"},
    {"google-chrome", "com.google.Chrome"},
    {"chromium", "com.google.Chrome"},
    {"msedge", "com.microsoft.edgemac"},
    {"brave", "com.brave.Browser"},
    {"teams", "com.microsoft.teams"},
    {"teams-for-linux", "com.microsoft.teams"},
    {"slack", "com.tinyspeck.slackmacgap"},
    {"Discord", "com.hnc.Discord"},
    {"signal-desktop", "org.whispersystems.signal"},
    {"telegram-desktop", "org.telegram.desktop"},
    {"skypeforlinux", "com.skype.skype"},
    {"element-desktop", "im.riot.app"},
}};

// Flatpak ids of call applications whose id is not the one the call detector's table knows.
constexpr std::array<std::pair<const char*, const char*>, 5> FLATPAK_ALIASES{{
    {"org.chromium.Chromium", "com.google.Chrome"},
    {"com.slack.Slack", "com.tinyspeck.slackmacgap"},
    {"com.discordapp.Discord", "com.hnc.Discord"},
    {"org.signal.Signal", "org.whispersystems.signal"},
    {"com.microsoft.Edge", "com.microsoft.edgemac"},
}};

template <size_t Count>
std::optional<std::string> aliasIn(const std::array<std::pair<const char*, const char*>, Count>& aliases,
                                   const std::string& name)
{
    for (const auto& [alias, id] : aliases) {
        if (name == alias) return std::string(id);
    }
    return std::nullopt;
}

std::optional<std::string> property(const std::map<std::string, std::string>& properties, const char* key)
{
    const auto found = properties.find(key);
    if (found == properties.end() || found->second.empty()) return std::nullopt;
    return found->second;
}

}  // namespace

std::optional<std::string> bundleIdFor(const std::map<std::string, std::string>& properties)
{
    for (const char* key : {"pipewire.access.portal.app_id", "application.flatpak.id", "application.id"}) {
        if (auto id = property(properties, key)) return aliasIn(FLATPAK_ALIASES, *id).value_or(*id);
    }
    const auto binary = property(properties, "application.process.binary");
    if (!binary) return std::nullopt;
    return bundleIdForBinary(*binary);
}

std::optional<std::string> bundleIdForBinary(const std::string& binaryName)
{
    if (binaryName.empty()) return std::nullopt;
    return aliasIn(ALIASES, binaryName).value_or(binaryName);
}

}  // namespace norvex
