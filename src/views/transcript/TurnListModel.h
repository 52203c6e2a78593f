#pragma once

#include "site/TurnRow.h"

#include <QAbstractListModel>

#include <cstdint>
#include <functional>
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
        // The row's height at one width, once worked out. A line whose content changes is replaced
        // by a new Line, so what is kept here never outlives the text it was measured for.
        mutable int measuredWidth = -1;
        mutable int measuredHeight = 0;
        bool operator==(const Line& other) const { return row == other.row && translation == other.translation; }
    };

    // Counts of what the last setContent() did, for those who watch its cost.
    struct Changes {
        int inserted = 0;
        int removed = 0;
        int changed = 0;
    };

    // The translation to show under a row, if any.
    using TranslationOf = std::function<std::optional<std::string>(const TurnRow&)>;

    using QAbstractListModel::QAbstractListModel;

    // Compares in place: only rows that differ are copied in. With `touched` (sorted turn ids), a
    // kept final line is compared only when its id is listed: the caller knows the others are as
    // shown, so a new turn costs the same however long the transcript is.
    void setContent(bool menu, const std::vector<TurnRow>& rows, const TranslationOf& translation,
                    const std::vector<std::int64_t>* touched = nullptr);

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
    void setLines(const std::vector<TurnRow>& rows, const TranslationOf& translation,
                  const std::vector<std::int64_t>* touched);

    bool menu_ = false;
    bool placeholder_ = true;  // while there are no lines
    std::vector<Line> lines_;
    Changes changes_;
};

// The plain text of a line as it is copied: speaker and time, the line, its translation.
std::string copiedText(const TurnListModel::Line& line);

}  // namespace norvex
