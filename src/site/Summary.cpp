/*
 * Builds the SummaryModel for the summary tab from a session snapshot, trying three sources in
 * turn: the "final" notes when they have sections, else a written "report" object, else running
 * notes built from the snapshot's actions and points. Each path turns JSON lists into titled
 * sections of text lines. Action owners go through the one Aliaser that summary() passes down.
 * Empty sections are either erased or never added, and titles fall back to SessionModel::titles
 * when a section brings none.
 */
#include "site/CaseText.h"
#include "site/SessionModel.h"

#include <algorithm>
#include <set>

namespace norvex {

namespace {

using Lines = std::vector<std::string>;

std::string text(const Json::Value* object, const char* key)
{
    return Json::str(Json::at(object, key));
}

// The non-empty "text" of each object in `list`.
Lines textLines(const Json::Value* list)
{
    Lines lines;
    for (const Json::Value* item : Json::objects(list)) {
        if (std::string line = text(item, "text"); !line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

// An id missing from the table becomes its own title, so an unknown "budget" section is headed
// "budget".
std::string titleFor(const std::string& id)
{
    const auto& titles = SessionModel::titles();
    const auto found = titles.find(id);
    return found == titles.end() ? id : found->second;
}

// One line per action object. For example, owner "B" (unaliased), present false, action "send
// slides", due "Friday", status "done" gives "B (not present) — send slides — Friday (done)".
Lines actionLines(const Json::Value& snapshot, const Aliaser& alias)
{
    Lines lines;
    for (const Json::Value* action : Json::objects(Json::at(snapshot, "actions"))) {
        const std::string owner = text(action, "owner");
        // Without an owner the line starts with "No owner yet", and the not-present mark is never
        // added.
        std::string line = owner.empty() ? "No owner yet" : alias(owner);
        if (!owner.empty() && Json::boolean(Json::at(action, "present")) == false) line += " (not present)";
        line += " — " + text(action, "action");
        if (const std::string due = text(action, "due"); !due.empty()) line += " — " + due;
        if (text(action, "status") == "done") line += " (done)";
        lines.push_back(std::move(line));
    }
    return lines;
}

// Adding nothing for empty lines lets callers pass fallback lists without checking them first.
void addSection(SummaryModel& summary, const std::string& id, Lines lines, bool checklist = false)
{
    if (lines.empty()) return;
    summary.sections.push_back({id, titleFor(id), std::move(lines), checklist});
}

// Only these four ids have a fixed place; every other id ranks 4 and keeps its order from the
// notes.
int finalRank(const std::string& id)
{
    static const std::map<std::string, int> ranks = {
        {"summary", 0}, {"takeaways", 1}, {"next_steps", 2}, {"decisions", 3}};
    const auto found = ranks.find(id);
    return found == ranks.end() ? 4 : found->second;
}

SummaryModel finalNotes(const Json::Value& notes, const std::vector<const Json::Value*>& sections)
{
    // Only this path sets the model's final flag.
    SummaryModel summary{text(&notes, "title"), {}, true};
    for (const Json::Value* section : sections) {
        const std::string id = text(section, "id");
        std::string title = text(section, "title");
        if (title.empty()) title = titleFor(id);
        // A section's own title wins; only "next_steps" is shown as a checklist.
        summary.sections.push_back({id, title, textLines(Json::at(section, "items")), id == "next_steps"});
    }
    // The sort must be stable so that sections of equal rank stay in the order the notes gave
    // them.
    std::stable_sort(
        summary.sections.begin(), summary.sections.end(),
        [](const SummarySection& a, const SummarySection& b) { return finalRank(a.id) < finalRank(b.id); });
    // Erasing after sorting drops sections whose items were all blank.
    std::erase_if(summary.sections, [](const SummarySection& section) { return section.items.empty(); });
    return summary;
}

// Sections come out as summary, next steps, decisions, open questions, then every other report
// section in order of first appearance.
SummaryModel report(const Json::Value& snapshot, const Json::Value& report, const Aliaser& alias)
{
    SummaryModel summary{text(&report, "title"), {}, false};
    std::map<std::string, Lines> linesById;  // the first section of an id stands for it
    std::vector<std::string> order;
    for (const Json::Value* section : Json::objects(Json::at(report, "sections"))) {
        const std::string id = text(section, "id");
        // try_emplace keeps the first section of a repeated id, and the id enters `order` only
        // once.
        if (linesById.try_emplace(id, textLines(Json::at(section, "items"))).second) order.push_back(id);
    }
    auto has = [&](const std::string& id) { return linesById.contains(id); };
    // A missing id gives an empty list, which addSection then skips.
    auto lines = [&](const std::string& id) { return has(id) ? linesById.at(id) : Lines{}; };

    addSection(summary, "summary", lines("summary"));
    Lines actions = actionLines(snapshot, alias);
    // The snapshot's actions win. Otherwise a report "actions" section is used whenever it exists,
    // even if it is empty. For example, an empty "actions" section and a filled "next" section
    // give no next-steps section.
    addSection(summary, "next",
               !actions.empty() ? std::move(actions)
               : has("actions") ? lines("actions")
                                : lines("next"),
               true);
    Lines decisions = textLines(Json::at(snapshot, "decisions"));
    // The snapshot's own decisions take precedence over the report's "decisions" section.
    addSection(summary, "decisions", !decisions.empty() ? std::move(decisions) : lines("decisions"));
    // "open" takes precedence over "questions" when the report has both.
    addSection(summary, "open", has("open") ? lines("open") : lines("questions"));

    // These ids were handled above, so they are skipped here and never appear twice, used or not.
    static const std::set<std::string> placed = {"summary", "actions", "next", "decisions", "open", "questions"};
    for (const std::string& id : order) {
        if (!placed.contains(id)) addSection(summary, id, lines(id));
    }
    return summary;
}

// Running notes have no title and are not final.
SummaryModel runningNotes(const Json::Value& snapshot, const Aliaser& alias)
{
    SummaryModel summary;
    if (Lines actions = actionLines(snapshot, alias); !actions.empty())
        summary.sections.push_back({"next", "Next steps", std::move(actions), true});

    // Known kinds come first in this order, followed by any other kinds present. For example,
    // kinds "zeta", "question", "alpha" and "decision" give decision, question, alpha, zeta.
    static const std::vector<std::string> knownKinds = {"decision", "commitment",  "request", "question", "proposal",
                                                        "concern",  "observation", "opinion", "answer"};
    const auto points = Json::objects(Json::at(snapshot, "points"));
    std::set<std::string> present;
    for (const Json::Value* point : points) present.insert(text(point, "kind"));
    std::vector<std::string> kinds;
    for (const std::string& kind : knownKinds) {
        // erase returns 1 only for a kind that is present, and removing it leaves only unknown
        // kinds in the set.
        if (present.erase(kind)) kinds.push_back(kind);
    }
    kinds.insert(kinds.end(), present.begin(), present.end());  // a std::set is already in code-point order

    // Each kind's section is never empty, because every kind was collected from at least one
    // point.
    for (const std::string& kind : kinds) {
        Lines lines;
        for (const Json::Value* point : points) {
            if (text(point, "kind") == kind) lines.push_back(text(point, "speaker") + " — " + text(point, "text"));
        }
        // The title adds an "s", so "concern" becomes "Concerns". The "kind:" prefix keeps these
        // ids apart from the report's ids.
        summary.sections.push_back({"kind:" + kind, upperFirst(kind) + "s", std::move(lines), false});
    }
    return summary;
}

}  // namespace

const std::map<std::string, std::string>& SessionModel::titles()
{
    // Several ids share a title; "next", "next_steps" and "actions" all read "Next steps".
    static const std::map<std::string, std::string> table = {
        {"summary", "Summary"},
        {"next", "Next steps"},
        {"next_steps", "Next steps"},
        {"actions", "Next steps"},
        {"decisions", "Decided"},
        {"topics", "Key points by topic"},
        {"questions", "Open questions"},
        {"open", "Open questions"},
        {"checkable", "Checkable claims"},
        {"followups", "Follow-ups and logistics"},
        {"facts", "Facts and figures"},
        {"risks", "Concerns and risks"},
        {"positions", "Positions by speaker"},
        {"exchanges", "Agreements and disagreements"},
        {"qa", "Questions and answers"},
        {"examples", "Figures and examples"},
    };
    return table;
}

SummaryModel SessionModel::summary() const
{
    const Aliaser& alias = aliaser();
    const Json::Value* notes = Json::at(snapshot, "final");
    // Final notes win only when "final" is an object with at least one section object; otherwise
    // the report or the running notes are used.
    if (notes && notes->is_object()) {
        if (const auto sections = Json::objects(Json::at(notes, "sections")); !sections.empty())
            return finalNotes(*notes, sections);
    }
    if (const Json::Value* written = Json::at(snapshot, "report"); written && written->is_object())
        return report(snapshot, *written, alias);
    return runningNotes(snapshot, alias);
}

}  // namespace norvex
