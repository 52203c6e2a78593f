#pragma once

#include "views/transcript/TurnListModel.h"

#include <QFont>
#include <QStyledItemDelegate>

#include <memory>

class QListView;
class QTextLayout;

namespace norvex {

class TurnHeights;

// Draws the transcript's lines: speaker in the speaker's colour and time, the line (grey italics
// while still heard, italics on the accent when typed in the chat), its translation. Heights come
// from the shared cache; while estimating (after a width change) a line without a height for the
// width gets a close guess until it is made exact.
class TurnDelegate : public QStyledItemDelegate {
public:
    static constexpr int kInset = 12;  // the list's padding left and right
    static constexpr int kGap = 9;     // between lines
    static constexpr int kTop = 8;     // above the first row

    TurnDelegate(const TurnListModel& model, std::shared_ptr<TurnHeights> heights, QListView* view);

    // The language menu's and the placeholder's widgets, whose heights their rows take.
    void setLeadingWidgets(QWidget* menu, QWidget* placeholder);
    void setEstimating(bool estimating) { estimating_ = estimating; }
    bool estimating() const { return estimating_; }

    // The row width that lines are laid out for: the view's visible width.
    int layoutWidth() const;
    // The exact height of a line's row at `width` (without the first row's top padding), cached.
    int exactHeight(const TurnListModel::Line& line, int width) const;
    bool hasExactHeight(const TurnListModel::Line& line, int width) const;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    struct Fonts {
        QFont speaker;
        QFont time;
        QFont text;
        QFont italicText;
        QFont translation;
    };
    const Fonts& fonts() const;
    int headerHeight() const;
    int estimatedHeight(const TurnListModel::Line& line, int width) const;
    // Lays `text` out at `width`; returns its height.
    static int layOut(QTextLayout& layout, int width);

    const TurnListModel& model_;
    std::shared_ptr<TurnHeights> heights_;
    QListView* view_;
    QWidget* menu_ = nullptr;
    QWidget* placeholder_ = nullptr;
    bool estimating_ = false;
    mutable QFont fontsFor_;
    mutable Fonts fonts_;
};

}  // namespace norvex
