#pragma once

#include "site/DisplayMeta.h"

#include <QTimeZone>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

// The agents tab's header count: "Agents", or "3 results, newest first".
std::string agentsCountText(size_t cardCount);
// What the header says of the workers at work; not asked for an empty map.
std::string busyHeader(const std::map<std::string, std::string>& busy);
// An internet date-time as "HH:mm:ss" in `zone`, or "" when the text is no such time.
std::string clockOfISO(const std::string& text, const QTimeZone& zone = QTimeZone::systemTimeZone());

// One chip of the windows row.
struct WindowChipLook {
    std::string id;  // empty for the research chip, which is no button
    std::string label;
    std::string tooltip;
    bool working = false;
    std::string workingTooltip;
    bool unread = false;
    bool operator==(const WindowChipLook&) const = default;
};

// The chips in order: the research agent while it works, then one per display.
std::vector<WindowChipLook> windowChips(const std::map<std::string, std::string>& busy,
                                        const std::vector<DisplayMeta>& displays,
                                        const std::map<std::string, bool>& unread, const QTimeZone& zone);

}  // namespace norvex
