#include "views/look/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace norvex {

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), flowSpacing_(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    for (QLayoutItem* item : items_) delete item;
}

FlowArrangement FlowLayout::arrange(int width) const
{
    std::vector<QSize> sizes;
    sizes.reserve(items_.size());
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) sizes.push_back(item->sizeHint());
    return arrangeFlow(width, sizes, flowSpacing_);
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.push_back(item);
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[size_t(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(width).size.height();
}

QSize FlowLayout::sizeHint() const
{
    return arrange(kUnproposedWidth).size;
}

QSize FlowLayout::minimumSize() const
{
    // The widest item, so no item is ever squeezed; the height follows from the width given.
    int widest = 0;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) widest = std::max(widest, item->sizeHint().width());
    return {widest, 0};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const FlowArrangement arrangement = arrange(rect.width());
    size_t next = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        item->setGeometry(arrangement.frames[next++].translated(rect.topLeft()));
    }
}

}  // namespace norvex
