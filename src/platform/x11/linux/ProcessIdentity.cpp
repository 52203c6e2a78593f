/*
 * Finds the application identifier of a process from its folder under the proc root. The Flatpak
 * app name in the sandbox description under the process's root comes first; otherwise the
 * executable's file name is mapped through bundleIdForBinary. A file that cannot be read falls
 * through to the next source or yields none.
 */
#include "platform/x11/linux/ProcessIdentity.h"

#include "platform/BundleAliases.h"

#include <filesystem>
#include <fstream>
#include <string_view>

namespace norvex {

namespace {

// The sandbox's description is small; anything longer is not read further.
constexpr std::streamsize MAX_SANDBOX_INFO_BYTES = 64 * 1024;

// Carriage returns are stripped only at the end, so files with CRLF line ends still compare equal
// to the group header.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// "name" of the "[Application]" group of the Flatpak sandbox's description.
std::optional<std::string> sandboxAppId(const std::string& processFolder)
{
    std::ifstream file(processFolder + "/root/.flatpak-info", std::ios::binary);
    if (!file) return std::nullopt;
    // Reads at most 64 KiB; the resize keeps only the bytes actually read.
    std::string content(static_cast<std::size_t>(MAX_SANDBOX_INFO_BYTES), '\0');
    file.read(content.data(), MAX_SANDBOX_INFO_BYTES);
    content.resize(static_cast<std::size_t>(file.gcount()));
    bool inApplication = false;
    std::string_view rest(content);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = trimmed(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Each group header switches the flag, so only keys between "[Application]" and the next
        // group count.
        if (line.starts_with('[')) {
            inApplication = line == "[Application]";
        } else if (inApplication && line.starts_with("name")) {
            // starts_with also matches longer keys such as "names"; requiring '=' next skips them.
            // "name = org.x.App" gives "org.x.App".
            const std::string_view afterKey = trimmed(line.substr(4));
            if (!afterKey.starts_with('=')) continue;
            const std::string_view value = trimmed(afterKey.substr(1));
            // An empty value does not end the search; a later name line may still supply one.
            if (!value.empty()) return std::string(value);
        }
    }
    return std::nullopt;
}

std::optional<std::string> executableName(const std::string& processFolder)
{
    std::error_code error;
    const auto target = std::filesystem::read_symlink(processFolder + "/exe", error);
    if (error) return std::nullopt;
    std::string name = target.filename().string();
    // The kernel marks a replaced executable this way.
    constexpr std::string_view deleted = " (deleted)";
    if (name.ends_with(deleted)) name.resize(name.size() - deleted.size());
    return name;
}

}  // namespace

std::optional<std::string> bundleIdOfProcess(int pid, const std::string& procRoot)
{
    // Rejects zero and negative ids, which name no process folder.
    if (pid <= 0) return std::nullopt;
    const std::string folder = procRoot + "/" + std::to_string(pid);
    if (auto id = sandboxAppId(folder)) return id;
    const auto name = executableName(folder);
    return name ? bundleIdForBinary(*name) : std::nullopt;
}

}  // namespace norvex
