#pragma once

#include "views/look/FlowArrange.h"

#include <QLayout>

#include <vector>

namespace norvex {

// Items left to right at their ideal sizes, wrapping onto further rows; its height for a width is
// that of the arrangement, and it asks for 400 wide when nothing proposes a width.
class FlowLayout : public QLayout {
public:
    static constexpr int kUnproposedWidth = 400;

    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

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
    std::vector<QLayoutItem*> items_;
    int flowSpacing_;
};

}  // namespace norvex
