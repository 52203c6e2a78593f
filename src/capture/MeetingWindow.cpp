// Which window of the call's application is the meeting.
#include "capture/KeyScreens.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace norvex {

namespace {
constexpr double kSmallestWidth = 400;
constexpr double kSmallestHeight = 300;
// The process that renders a web page's media belongs to the browser whose windows show it.
const std::string kWebKitProcess = "com.apple.WebKit.";
const std::string kWebKitBrowser = "com.apple.Safari";
}  // namespace

std::optional<std::string> KeyScreens::windowPrefix(const CallDetector::Call& call)
{
    if (call.bundle.starts_with(kWebKitProcess)) return kWebKitBrowser;
    if (const CallDetector::App* app = CallDetector::appFor(call.bundle)) return std::string(app->prefix);
    return std::nullopt;
}

std::optional<WindowInfo> KeyScreens::pick(const std::vector<WindowInfo>& windows, const std::vector<WindowId>& front,
                                           const std::string& prefix, std::optional<WindowId> keep)
{
    std::vector<const WindowInfo*> candidates;
    std::vector<WindowSummary> summaries;
    for (const WindowInfo& window : windows) {
        if (window.layer != 0 || !(window.frame.width >= kSmallestWidth && window.frame.height >= kSmallestHeight))
            continue;
        if (!window.ownerBundleId || !window.ownerBundleId->starts_with(prefix)) continue;
        // Our own windows are never the meeting.
        if (window.title && QString::fromStdString(*window.title).contains("norvex", Qt::CaseInsensitive)) continue;
        candidates.push_back(&window);
        summaries.push_back(WindowSummary{window.id, window.title, window.onScreen});
    }
    const std::optional<std::uint32_t> chosen = choose(summaries, front, keep);
    if (!chosen) return std::nullopt;
    for (const WindowInfo* window : candidates) {
        if (window->id == *chosen) return *window;
    }
    return std::nullopt;
}

bool KeyScreens::namesMeeting(const std::string& title)
{
    static const QRegularExpression pattern(
        "\\b(meet|zoom|teams|webex|whereby|jitsi|huddle|facetime|meeting|call)\\b",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(QString::fromStdString(title)).hasMatch();
}

std::optional<std::uint32_t> KeyScreens::choose(const std::vector<WindowSummary>& windows,
                                                const std::vector<std::uint32_t>& front,
                                                std::optional<std::uint32_t> keep)
{
    std::vector<const WindowSummary*> matches;
    for (const WindowSummary& window : windows) {
        if (window.title && namesMeeting(*window.title)) matches.push_back(&window);
    }
    if (keep) {
        const auto kept = std::find_if(windows.begin(), windows.end(),
                                       [&](const WindowSummary& window) { return window.id == *keep; });
        if (kept != windows.end()) {
            if (matches.empty()) return *keep;
            if (kept->title && namesMeeting(*kept->title)) return *keep;
        }
    }
    std::vector<const WindowSummary*> pool = matches;
    if (pool.empty()) {
        for (const WindowSummary& window : windows) pool.push_back(&window);
    }
    for (std::uint32_t id : front) {
        const bool found = std::any_of(pool.begin(), pool.end(), [&](const WindowSummary* window) {
            return window->id == id && window->onScreen;
        });
        if (found) return id;
    }
    return std::nullopt;
}

}  // namespace norvex
