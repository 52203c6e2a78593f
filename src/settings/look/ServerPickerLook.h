#pragma once

#include "store/records/AgentDraft.h"
#include "store/records/ConnServer.h"

#include <QColor>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// The row that names a connected server above its tools.
struct ServerLabelLook {
    std::string name;
    bool reauth = false;               // "sign in again on the account page", in orange
    std::optional<std::string> count;  // "2 chosen"; none while nothing is picked
    bool operator==(const ServerLabelLook&) const = default;
};

ServerLabelLook serverLabelLook(const ConnServer& server, const AgentDraft& draft);

// The picker starts open when the draft already takes tools from the server.
bool serverStartsOpen(const ConnServer& server, const AgentDraft& draft);

// One run of a tool's label.
struct ToolRun {
    enum class Kind { name, readOnly, mayChange, detail };
    Kind kind = Kind::name;
    std::string text;
    bool operator==(const ToolRun&) const = default;
};

// The tool's name; whether it only reads; and the first 110 characters of its detail after a dash.
std::vector<ToolRun> toolRuns(const ConnTool& tool);

// How the runs are drawn: the sizes of the two caption styles and the two colours beside the text's.
struct ToolLabelStyle {
    double captionPoints = 9;
    double caption2Points = 8;
    QColor secondary;
    QColor orange;
};

// The label as rich text: every run is escaped before it is joined, so a tool's name or detail
// shows exactly as the site sent it, markup and "&" included.
QString toolLabelHtml(const std::vector<ToolRun>& runs, const ToolLabelStyle& style);

}  // namespace norvex
