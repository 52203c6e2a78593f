#include "views/transcript/TurnListModel.h"

#include "site/ElapsedClock.h"

namespace norvex {

void TurnListModel::setContent(bool menu, std::vector<Line> lines)
{
    changes_ = {};
    setMenu(menu);
    setLines(std::move(lines));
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

void TurnListModel::setLines(std::vector<Line> next)
{
    // The placeholder stands where the lines start, while there are none.
    const int base = menu_ ? 1 : 0;
    if (placeholder_ && !next.empty()) {
        beginRemoveRows({}, base, base);
        placeholder_ = false;
        endRemoveRows();
    }

    // Kept at both ends by id; what lies between is replaced.
    const size_t oldCount = lines_.size();
    const size_t newCount = next.size();
    size_t prefix = 0;
    while (prefix < oldCount && prefix < newCount && lines_[prefix].row.id == next[prefix].row.id) ++prefix;
    size_t suffix = 0;
    while (suffix < oldCount - prefix && suffix < newCount - prefix &&
           lines_[oldCount - 1 - suffix].row.id == next[newCount - 1 - suffix].row.id) {
        ++suffix;
    }
    std::vector<size_t> changed;  // new positions of kept lines whose content differs
    for (size_t i = 0; i < prefix; ++i)
        if (!(lines_[i] == next[i])) changed.push_back(i);
    for (size_t k = 0; k < suffix; ++k)
        if (!(lines_[oldCount - 1 - k] == next[newCount - 1 - k])) changed.push_back(newCount - 1 - k);

    const size_t removeCount = oldCount - prefix - suffix;
    const size_t insertCount = newCount - prefix - suffix;
    if (removeCount > 0) {
        beginRemoveRows({}, base + int(prefix), base + int(prefix + removeCount) - 1);
        lines_.erase(lines_.begin() + long(prefix), lines_.begin() + long(prefix + removeCount));
        endRemoveRows();
        changes_.removed = int(removeCount);
    }
    if (insertCount > 0) {
        beginInsertRows({}, base + int(prefix), base + int(prefix + insertCount) - 1);
        lines_.insert(lines_.begin() + long(prefix), std::make_move_iterator(next.begin() + long(prefix)),
                      std::make_move_iterator(next.begin() + long(prefix + insertCount)));
        endInsertRows();
        changes_.inserted = int(insertCount);
    }
    for (size_t i : changed) {
        lines_[i] = std::move(next[i]);
        const QModelIndex at = index(base + int(i));
        Q_EMIT dataChanged(at, at);
        ++changes_.changed;
    }
    if (lines_.empty() && !placeholder_) {
        beginInsertRows({}, base, base);
        placeholder_ = true;
        endInsertRows();
    }
}

TurnListModel::Kind TurnListModel::kind(int row) const
{
    if (menu_ && row == 0) return Kind::menu;
    if (placeholder_ && row == (menu_ ? 1 : 0)) return Kind::placeholder;
    return Kind::line;
}

const TurnListModel::Line* TurnListModel::line(int row) const
{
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
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return QString::fromStdString(copiedText(*shown));
    return {};
}

Qt::ItemFlags TurnListModel::flags(const QModelIndex& index) const
{
    if (!line(index.row())) return Qt::ItemIsEnabled;
    // Editable only so that a double-click opens the read-only editor on the line.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

std::string copiedText(const TurnListModel::Line& line)
{
    std::string text = line.row.speaker;
    if (!line.row.partial) text += " " + clock(line.row.start);
    text += "\n" + line.row.text;
    if (line.translation) text += "\n" + *line.translation;
    return text;
}

}  // namespace norvex
