/*
 * Builds the server rows and tool labels of the tool picker from the connected servers and a
 * draft's picks. toolRuns splits a tool's label into runs of different kinds, and toolLabelHtml
 * turns each run into an escaped, styled HTML span. The wording is therefore decided apart from
 * how it is drawn.
 */
#include "settings/look/ServerPickerLook.h"

#include "util/Graphemes.h"

#include <algorithm>

namespace norvex {

namespace {

// Details longer than this are cut to this many graphemes by firstGraphemes.
constexpr int kDetailCharacters = 110;

// The draft's pick for a server id, or null. The pointer points into draft.connected and is valid
// only while that vector is unchanged.
const ConnPick* pickOf(const AgentDraft& draft, const std::string& server)
{
    const auto found = std::find_if(draft.connected.begin(), draft.connected.end(),
                                    [&](const ConnPick& pick) { return pick.server == server; });
    return found == draft.connected.end() ? nullptr : &*found;
}

QString span(const std::string& text, double points, bool semibold, const QColor& color)
{
    // pre-wrap keeps the blanks as typed (two before the read-only text) and still wraps.
    QString style = QStringLiteral("white-space:pre-wrap;font-size:%1pt;").arg(points, 0, 'f', 1);
    if (semibold) style += QStringLiteral("font-weight:600;");
    // An invalid colour, as for the name run, adds no colour, so the text keeps the widget's own.
    if (color.isValid()) style += QStringLiteral("color:%1;").arg(color.name(QColor::HexArgb));
    // The text is escaped here, after the style is built, so "<" or "&" in a name shows as sent.
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(style, QString::fromStdString(text).toHtmlEscaped());
}

}  // namespace

ServerLabelLook serverLabelLook(const ConnServer& server, const AgentDraft& draft)
{
    ServerLabelLook look{server.name, server.status == "reauth", std::nullopt};
    // A server that is picked but has no tools shows no count, although it still starts open.
    if (const ConnPick* pick = pickOf(draft, server.id); pick && !pick->tools.empty())
        look.count = std::to_string(pick->tools.size()) + " chosen";
    return look;
}

bool serverStartsOpen(const ConnServer& server, const AgentDraft& draft)
{
    // Having a pick is enough to start open, even if its tool list is empty.
    return pickOf(draft, server.id) != nullptr;
}

std::vector<ToolRun> toolRuns(const ConnTool& tool)
{
    std::vector<ToolRun> runs{{ToolRun::Kind::name, tool.name}};
    if (tool.readOnly)
        runs.push_back({ToolRun::Kind::readOnly, "  read-only"});
    else
        runs.push_back({ToolRun::Kind::mayChange, "  may change things"});
    // An empty detail adds no dash run at all.
    if (!tool.detail.empty())
        runs.push_back({ToolRun::Kind::detail, " \u2014 " + firstGraphemes(tool.detail, kDetailCharacters)});
    return runs;
}

QString toolLabelHtml(const std::vector<ToolRun>& runs, const ToolLabelStyle& style)
{
    QString html;
    for (const ToolRun& run : runs) {
        // The name is semibold at caption size; the other runs are at the smaller size, with the
        // may-change run in orange.
        switch (run.kind) {
            case ToolRun::Kind::name:
                html += span(run.text, style.captionPoints, true, QColor());
                break;
            case ToolRun::Kind::readOnly:
            case ToolRun::Kind::detail:
                html += span(run.text, style.caption2Points, false, style.secondary);
                break;
            case ToolRun::Kind::mayChange:
                html += span(run.text, style.caption2Points, false, style.orange);
                break;
        }
    }
    return html;
}

}  // namespace norvex
