#pragma once

#include "settings/look/Choice.h"
#include "store/records/AgentDraft.h"
#include "store/records/SetupInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace norvex {

// The site's limits for a new agent, or the ones that hold while it has not said.
struct AgentLimits {
    std::int64_t nameMax = 40;
    std::int64_t instructionsMax = 1500;
    std::int64_t mcpServers = 2;
    std::int64_t mcpTools = 20;

    static AgentLimits of(const std::optional<SetupInfo>& setup);
    bool operator==(const AgentLimits&) const = default;
};

// A chip's title and the agent it fills in.
using ChipItem = std::pair<std::string, AgentDraft>;

// Block "Start from": the site's ready-made agents, then the person's own marked "★ ".
struct StartersLook {
    std::vector<ChipItem> chips;
    bool noneOffered = false;  // "No ready-made agents offered."
    bool signInToKeep = false;
    bool operator==(const StartersLook&) const = default;
};

StartersLook startersLook(const std::optional<SetupInfo>& setup, bool signedIn);

// Block "Or describe it in a few words".
struct DescribeLook {
    bool signedOut = false;  // the sign-in row instead of the field
    std::string buttonLabel;
    bool buttonEnabled = false;
    bool operator==(const DescribeLook&) const = default;
};

DescribeLook describeLook(bool signedIn, const std::string& describe, bool designing);

// "12 / 1500": the characters of the instructions against their limit.
std::string instructionsCounter(const std::string& instructions, std::int64_t limit);

// The pace picker's three segments.
const std::vector<Choice<std::string>>& paceChoices();

// One row of the model picker: a provider's heading (no value) or a model.
struct ModelRow {
    std::string label;
    std::optional<std::string> value;
    bool operator==(const ModelRow&) const = default;
};

struct ModelPickerLook {
    std::vector<ModelRow> rows;
    int selected = -1;  // the row of the draft's model; -1 when no row has it
    bool operator==(const ModelPickerLook&) const = default;
};

ModelPickerLook modelPickerLook(const std::optional<SetupInfo>& setup, const std::string& model);

// Block "Tools it can use".
struct ToolsLook {
    enum class Content { signIn, noneConnected, servers };
    Content content = Content::signIn;
    std::string note;  // under the servers: the limits per agent
    bool operator==(const ToolsLook&) const = default;
};

ToolsLook toolsLook(bool signedIn, bool anyConnected, const AgentLimits& limits);

}  // namespace norvex
