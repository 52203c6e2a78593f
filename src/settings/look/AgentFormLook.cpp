/*
 * Builds the parts of the new-agent form from the site's setup data, the person's sign-in and the
 * draft's texts. When no setup is held, it falls back to the built-in limits and to empty lists.
 */
#include "settings/look/AgentFormLook.h"

#include "util/Graphemes.h"
#include "util/TextTrim.h"

namespace norvex {

namespace {
// The fewest graphemes a trimmed description needs before it can be sent.
constexpr int kShortestDescription = 5;
}

AgentLimits AgentLimits::of(const std::optional<SetupInfo>& setup)
{
    // With no setup, the defaults declared on AgentLimits apply.
    if (!setup) return {};
    return {setup->nameMax, setup->instructionsMax, setup->mcpServers, setup->mcpTools};
}

StartersLook startersLook(const std::optional<SetupInfo>& setup, bool signedIn)
{
    StartersLook look;
    if (setup) {
        // The site's ready-made agents come first and the person's own follow them, each labelled
        // with the star.
        for (const AgentDraft& starter : setup->starters) look.chips.emplace_back(starter.name, starter);
        for (const AgentDraft& own : setup->library) look.chips.emplace_back("★ " + own.name, own);
    }
    // This is taken from the chips, so a setup with both lists empty counts the same as no setup.
    look.noneOffered = look.chips.empty();
    look.signInToKeep = !signedIn;
    return look;
}

DescribeLook describeLook(bool signedIn, const std::string& describe, bool designing)
{
    DescribeLook look;
    look.signedOut = !signedIn;
    look.buttonLabel = designing ? "Working…" : "Set it up";
    // For example, "  plan " trims to "plan", which is four graphemes and keeps the button off.
    // While designing, the button is off whatever the text.
    look.buttonEnabled = !designing && graphemeCount(trimBlanks(describe)) >= kShortestDescription;
    return look;
}

std::string instructionsCounter(const std::string& instructions, std::int64_t limit)
{
    // Graphemes are counted, so an emoji counts as one character; the result reads like "12 /
    // 1500".
    return std::to_string(graphemeCount(instructions)) + " / " + std::to_string(limit);
}

const std::vector<Choice<std::string>>& paceChoices()
{
    static const std::vector<Choice<std::string>> choices = {
        {"Often", "often"}, {"Now and then", "normal"}, {"Rarely", "rarely"}};
    return choices;
}

ModelPickerLook modelPickerLook(const std::optional<SetupInfo>& setup, const std::string& model)
{
    ModelPickerLook look;
    // The first row has an empty value, so an empty model selects row 0.
    look.rows.push_back({"Automatic (the site\u2019s choice)", std::string()});
    if (setup) {
        for (const ModelGroup& group : setup->models) {
            // Heading rows have no value, so they never match the model below.
            look.rows.push_back({group.provider, std::nullopt});
            for (const ModelChoice& choice : group.models)
                look.rows.push_back(
                    {group.provider + " \u203A " + choice.name + " \u2014 " + choice.note, choice.spec});
        }
    }
    // The first row whose value equals the model wins; a model that is not offered leaves selected
    // at -1.
    for (size_t i = 0; i < look.rows.size(); ++i)
        if (look.rows[i].value == model) {
            look.selected = int(i);
            break;
        }
    return look;
}

ToolsLook toolsLook(bool signedIn, bool anyConnected, const AgentLimits& limits)
{
    ToolsLook look;
    // When signed out, the content stays at signIn with no note.
    if (!signedIn) return look;
    if (!anyConnected) {
        look.content = ToolsLook::Content::noneConnected;
        return look;
    }
    look.content = ToolsLook::Content::servers;
    look.note = "Anyone in the meeting can ask it to use these. Up to " + std::to_string(limits.mcpServers) +
                " servers and " + std::to_string(limits.mcpTools) + " tools per agent. Each card says what was done.";
    return look;
}

}  // namespace norvex
