#pragma once

#include "views/look/FlowArrange.h"

#include <QLayout>

#include <vector>

namespace norvex {

// Items left to right at their ideal sizes, wrapping onto further rows (see arrangeFlow); its
// height for a width is that of the arrangement, and it asks for 400 wide when nothing proposes a
// width. An item aligned vertically takes that place within its row's height; rows keep to `edge`.
class FlowLayout : public QLayout {
public:
    static constexpr int kUnproposedWidth = 400;

    explicit FlowLayout(int spacing, QWidget* parent = nullptr, FlowEdge edge = FlowEdge::leading);
    ~FlowLayout() override;

    // `stretch`: the item's share of the room its row leaves.
    void addWidget(QWidget* widget, int stretch = 0, Qt::Alignment alignment = {});

    // Where the items go in `width`.
    FlowArrangement arrange(int width) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(items_.size()); }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        int stretch;
    };
    std::vector<Entry> items_;
    int flowSpacing_;
    FlowEdge edge_;
};

}  // namespace norvex
