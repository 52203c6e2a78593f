#pragma once

#include "site/TurnRow.h"

#include <QAbstractListModel>

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// The rows of the transcript list: the language menu when languages are offered, the placeholder
// while there are no lines, then one row per line. Lines are matched by turn id, so a change
// touches only the rows that differ.
class TurnListModel : public QAbstractListModel {
public:
    enum class Kind { menu, placeholder, line };

    struct Line {
        TurnRow row;
        std::optional<std::string> translation;
        bool operator==(const Line&) const = default;
    };

    // Counts of what the last setContent() did, for those who watch its cost.
    struct Changes {
        int inserted = 0;
        int removed = 0;
        int changed = 0;
    };

    using QAbstractListModel::QAbstractListModel;

    void setContent(bool menu, std::vector<Line> lines);

    Kind kind(int row) const;
    // The line of a row; nothing for the menu and the placeholder.
    const Line* line(int row) const;
    int firstLineRow() const { return leading(); }
    const std::vector<Line>& lines() const { return lines_; }
    const Changes& lastChanges() const { return changes_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int leading() const { return (menu_ ? 1 : 0) + (placeholder_ ? 1 : 0); }
    void setMenu(bool menu);
    void setLines(std::vector<Line> lines);

    bool menu_ = false;
    bool placeholder_ = true;  // while there are no lines
    std::vector<Line> lines_;
    Changes changes_;
};

// The plain text of a line as it is copied: speaker and time, the line, its translation.
std::string copiedText(const TurnListModel::Line& line);

}  // namespace norvex
