#include "platform/BundleAliases.h"

#include <array>
#include <utility>

namespace norvex {

namespace {

// Linux programs of call applications and browsers, under the identifiers the call detector's
// table knows them by.
constexpr std::array<std::pair<const char*, const char*>, 15> ALIASES{{
    {"zoom", "us.zoom.xos"},
    {"ZoomLauncher", "us.zoom.xos"},
    {"firefox", "org.mozilla.firefox"},
    {"firefox-esr", "org.mozilla.firefox"},
    {"chrome", "com.google.Chrome"},
    {"google-chrome", "com.google.Chrome"},
    {"msedge", "com.microsoft.edgemac"},
    {"brave", "com.brave.Browser"},
    {"teams", "com.microsoft.teams"},
    {"teams-for-linux", "com.microsoft.teams"},
    {"slack", "com.tinyspeck.slackmacgap"},
    {"Discord", "com.hnc.Discord"},
    {"signal-desktop", "org.whispersystems.signal"},
    {"telegram-desktop", "org.telegram.desktop"},
    {"skypeforlinux", "com.skype.skype"},
}};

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
        if (auto id = property(properties, key)) return id;
    }
    const auto binary = property(properties, "application.process.binary");
    if (!binary) return std::nullopt;
    return bundleIdForBinary(*binary);
}

std::optional<std::string> bundleIdForBinary(const std::string& binaryName)
{
    if (binaryName.empty()) return std::nullopt;
    for (const auto& [name, id] : ALIASES) {
        if (binaryName == name) return std::string(id);
    }
    return binaryName;
}

}  // namespace norvex
