/*
 * Keeps a Qt list model in step with a vector of transcript rows, so a view sees only the inserts,
 * removals and changes that really happened. setContent zeroes the change counts, adds or removes
 * the leading menu row, then hands the rows to setLines. setLines keeps the lines matched by id at
 * both ends, replaces the middle in one removal and one insertion, and sends dataChanged for kept
 * lines whose row or translation differ. View rows are offset by leading(), which counts the menu
 * and the placeholder, and kind, line, data and flags all map back through that offset.
 */
#include "views/transcript/TurnListModel.h"

#include "site/ElapsedClock.h"

#include <algorithm>

namespace norvex {

void TurnListModel::setContent(bool menu, const std::vector<TurnRow>& rows, const TranslationOf& translation,
                               const std::vector<std::int64_t>* touched)
{
    // Zeroed on every call, so lastChanges() reports only this call and not a running total.
    changes_ = {};
    // The menu is settled first because setLines takes its base offset from menu_.
    setMenu(menu);
    setLines(rows, translation, touched);
}

void TurnListModel::setMenu(bool menu)
{
    if (menu == menu_) return;
    if (menu) {
        beginInsertRows({}, 0, 0);
        menu_ = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, 0, 0);
        menu_ = false;
        endRemoveRows();
    }
}

void TurnListModel::setLines(const std::vector<TurnRow>& rows, const TranslationOf& translation,
                             const std::vector<std::int64_t>* touched)
{
    // The placeholder stands where the lines start, while there are none.
    const int base = menu_ ? 1 : 0;
    // The placeholder goes before any splice, so base + prefix below points at the first line and
    // not at the placeholder row.
    if (placeholder_ && !rows.empty()) {
        beginRemoveRows({}, base, base);
        placeholder_ = false;
        endRemoveRows();
    }

    // Kept at both ends by id; what lies between is replaced.
    const size_t oldCount = lines_.size();
    const size_t newCount = rows.size();
    size_t prefix = 0;
    while (prefix < oldCount && prefix < newCount && lines_[prefix].row.id == rows[prefix].id) ++prefix;
    size_t suffix = 0;
    // suffix counts matches from the back, but only within what the prefix left, so the two runs
    // never overlap. Example: old ids 1,2,3,4 and new 1,2,5,4 give prefix 2 and suffix 1, so id 3
    // is removed and id 5 inserted.
    while (suffix < oldCount - prefix && suffix < newCount - prefix &&
           lines_[oldCount - 1 - suffix].row.id == rows[newCount - 1 - suffix].id) {
        ++suffix;
    }
    // New positions of kept lines whose content differs, with that content.
    std::vector<std::pair<size_t, Line>> changed;
    // Records the new index, because changes are applied only after the splice, when each kept
    // line sits at its new position.
    auto compare = [&](size_t oldIndex, size_t newIndex) {
        const Line& shown = lines_[oldIndex];
        // Partial lines are not counted among the turns the caller tracks.
        if (touched && !shown.row.partial && !std::binary_search(touched->begin(), touched->end(), shown.row.id))
            return;
        // The translation callback runs only for lines that pass the touched filter.
        std::optional<std::string> translated = translation(rows[newIndex]);
        if (shown.row == rows[newIndex] && shown.translation == translated) return;
        changed.emplace_back(newIndex, Line{rows[newIndex], std::move(translated)});
    };
    for (size_t i = 0; i < prefix; ++i) compare(i, i);
    for (size_t k = 0; k < suffix; ++k) compare(oldCount - 1 - k, newCount - 1 - k);

    // Neither count can wrap below zero, since prefix + suffix never exceeds the shorter of the
    // two lists.
    const size_t removeCount = oldCount - prefix - suffix;
    const size_t insertCount = newCount - prefix - suffix;
    if (removeCount > 0) {
        // View rows are shifted by base, and the last row Qt takes is inclusive, hence the -1.
        beginRemoveRows({}, base + int(prefix), base + int(prefix + removeCount) - 1);
        lines_.erase(lines_.begin() + long(prefix), lines_.begin() + long(prefix + removeCount));
        endRemoveRows();
        changes_.removed = int(removeCount);
    }
    if (insertCount > 0) {
        std::vector<Line> added;
        added.reserve(insertCount);
        // The new lines, translations included, are built before beginInsertRows, so between begin
        // and end the model changes only by the insert itself.
        for (size_t i = prefix; i < prefix + insertCount; ++i) added.push_back({rows[i], translation(rows[i])});
        beginInsertRows({}, base + int(prefix), base + int(prefix + insertCount) - 1);
        lines_.insert(lines_.begin() + long(prefix), std::make_move_iterator(added.begin()),
                      std::make_move_iterator(added.end()));
        endInsertRows();
        changes_.inserted = int(insertCount);
    }
    // Indices in changed are new positions, which match lines_ now that the splice is done.
    for (auto& [i, line] : changed) {
        lines_[i] = std::move(line);
        const QModelIndex at = index(base + int(i));
        Q_EMIT dataChanged(at, at);
        ++changes_.changed;
    }
    // When no lines remain, the placeholder comes back at base, right after any menu row.
    if (lines_.empty() && !placeholder_) {
        beginInsertRows({}, base, base);
        placeholder_ = true;
        endInsertRows();
    }
}

TurnListModel::Kind TurnListModel::kind(int row) const
{
    if (menu_ && row == 0) return Kind::menu;
    // The placeholder row is the one right after the menu, or row 0 without a menu.
    if (placeholder_ && row == (menu_ ? 1 : 0)) return Kind::placeholder;
    return Kind::line;
}

const TurnListModel::Line* TurnListModel::line(int row) const
{
    // Rows before the lines give a negative index, so the menu and placeholder yield nullptr.
    const int at = row - leading();
    if (at < 0 || at >= int(lines_.size())) return nullptr;
    return &lines_[size_t(at)];
}

int TurnListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    return leading() + int(lines_.size());
}

QVariant TurnListModel::data(const QModelIndex& index, int role) const
{
    const Line* shown = line(index.row());
    if (!shown) return {};
    // Both roles show the same text that copying produces.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return QString::fromStdString(copiedText(*shown));
    return {};
}

Qt::ItemFlags TurnListModel::flags(const QModelIndex& index) const
{
    // The menu and placeholder rows can be reached but not selected or edited.
    if (!line(index.row())) return Qt::ItemIsEnabled;
    // Editable only so that a double-click opens the read-only editor on the line.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

std::string copiedText(const TurnListModel::Line& line)
{
    std::string text = line.row.speaker;
    // A partial line has no time. Example: speaker "Ann" and text "hi" give "Ann", a space and the
    // clock of start, a newline, then "hi".
    if (!line.row.partial) text += " " + clock(line.row.start);
    text += "\n" + line.row.text;
    if (line.translation) text += "\n" + *line.translation;
    return text;
}

}  // namespace norvex
