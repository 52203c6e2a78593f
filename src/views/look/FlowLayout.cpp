/*
 * Lays widgets out in wrapping rows. The layout owns its items, turns the non-empty ones into
 * FlowItem records on each query and lets arrangeFlow compute their frames. setGeometry then
 * applies those frames offset by the layout's rect. heightForWidth, sizeHint and setGeometry each
 * recompute the arrangement, since nothing is cached.
 */
#include "views/look/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace norvex {

FlowLayout::FlowLayout(int spacing, QWidget* parent, FlowEdge edge)
    : QLayout(parent), flowSpacing_(spacing), edge_(edge)
{
    // setGeometry offsets frames by rect's top-left rather than by a contents rect, so it relies
    // on these zero margins.
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout deletes every item it still holds. takeAt removes an item without deleting it,
    // handing it back to the caller.
    for (const Entry& entry : items_) delete entry.item;
}

void FlowLayout::addWidget(QWidget* widget, int stretch, Qt::Alignment alignment)
{
    addChildWidget(widget);
    auto* item = new QWidgetItem(widget);
    item->setAlignment(alignment);
    items_.push_back({item, stretch});
    invalidate();
}

FlowArrangement FlowLayout::arrange(int width) const
{
    std::vector<FlowItem> items;
    items.reserve(items_.size());
    // Empty (hidden) items are left out, so the frames index only visible items. setGeometry must
    // skip the same items in the same order to pair them up.
    for (const Entry& entry : items_)
        if (!entry.item->isEmpty())
            items.push_back({entry.item->sizeHint(), entry.item->minimumSize().width(), entry.stretch});
    return arrangeFlow(width, items, flowSpacing_, edge_);
}

void FlowLayout::addItem(QLayoutItem* item)
{
    // Items added through the QLayout interface get no stretch.
    items_.push_back({item, 0});
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[size_t(index)].item : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[size_t(index)].item;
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
    // With no width proposed, the hint is the arrangement in 400 px; a wider item still widens the
    // size.
    return arrange(kUnproposedWidth).size;
}

QSize FlowLayout::minimumSize() const
{
    // The widest item at its narrowest, so no item is ever squeezed further; the height follows
    // from the width given.
    int widest = 0;
    for (const Entry& entry : items_)
        if (!entry.item->isEmpty()) widest = std::max(widest, entry.item->minimumSize().width());
    // The height is zero because the real height comes from heightForWidth.
    return {widest, 0};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const FlowArrangement arrangement = arrange(rect.width());
    auto rowHeight = [&](int top) {
        int height = 0;
        for (const QRect& frame : arrangement.frames)
            if (frame.top() == top) height = std::max(height, frame.height());
        return height;
    };
    size_t next = 0;
    for (const Entry& entry : items_) {
        if (entry.item->isEmpty()) continue;
        // next advances only past non-empty items, matching the filter in arrange.
        QRect frame = arrangement.frames[next++];
        // The item places itself within its row as its alignment says.
        if (entry.item->alignment() & Qt::AlignVertical_Mask) frame.setHeight(rowHeight(frame.top()));
        entry.item->setGeometry(frame.translated(rect.topLeft()));
    }
}

}  // namespace norvex
