/*
 * Turns the busy map, the displays and the unread flags into the header texts and chip values of
 * the agents tab, without widgets. Busy keys are display ids or "research", and their values are
 * start times as internet date-times. Those times are shown as wall-clock times in the caller's
 * zone. A research entry gets its own chip ahead of the display chips.
 */
#include "views/agents/AgentsLook.h"

#include "site/MeetingInfo.h"

namespace norvex {

std::string agentsCountText(size_t cardCount)
{
    if (cardCount == 0) return "Agents";
    return std::to_string(cardCount) + " result" + (cardCount == 1 ? "" : "s") + ", newest first";
}

std::string busyHeader(const std::map<std::string, std::string>& busy)
{
    // Only a single worker keyed "research" is named. Any other single worker, or two or more, is
    // counted.
    if (busy.size() == 1) return busy.begin()->first == "research" ? "Research working\u2026" : "1 agent working";
    return std::to_string(busy.size()) + " agents working";
}

std::string clockOfISO(const std::string& text, const QTimeZone& zone)
{
    // The text is wrapped in a JSON value so the shared internet-date parser can read it. A failed
    // parse gives an empty clock, so the tooltip reads only "Started ".
    const Json::Value value = text;
    const auto moment = parseInternetDate(&value);
    if (!moment) return "";
    return moment->toTimeZone(zone).toString(QStringLiteral("HH:mm:ss")).toStdString();
}

std::vector<WindowChipLook> windowChips(const std::map<std::string, std::string>& busy,
                                        const std::vector<DisplayMeta>& displays,
                                        const std::map<std::string, bool>& unread, const QTimeZone& zone)
{
    std::vector<WindowChipLook> chips;
    if (auto research = busy.find("research"); research != busy.end()) {
        chips.push_back({"", "Research", "", true, "Started " + clockOfISO(research->second, zone), false});
    }
    for (const DisplayMeta& display : displays) {
        WindowChipLook chip;
        chip.id = display.id;
        chip.label = display.agent.empty() ? display.title : display.agent;
        chip.tooltip = "Open " + display.agent + "'s window: " + display.title;
        if (auto working = busy.find(display.id); working != busy.end()) {
            chip.working = true;
            chip.workingTooltip = "Started " + clockOfISO(working->second, zone);
        }
        auto seen = unread.find(display.id);
        chip.unread = seen != unread.end() && seen->second;
        chips.push_back(std::move(chip));
    }
    return chips;
}

}  // namespace norvex
