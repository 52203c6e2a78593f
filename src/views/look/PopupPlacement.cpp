/*
 * Places a popup beside an anchor within a screen's available area. It prefers below the anchor
 * and left-aligned with it, flips to right-aligned or above when the popup would overflow, then
 * clamps the result into the area.
 */
#include "views/look/PopupPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace norvex {

namespace {

// `start` for `length` within [low, high); at `low` when it cannot fit.
int within(int start, int length, int low, int high)
{
    // When the length exceeds the range, this returns low, so the popup's top-left stays visible.
    return std::max(low, std::min(start, high - length));
}

}  // namespace

QPoint popupPosition(const QRect& anchor, QSize size, const QRect& available)
{
    const int right = available.left() + available.width();
    const int bottom = available.top() + available.height();
    int x = anchor.left();
    // For example, with the area's right edge at 1000, an anchor at x 900 and 50 wide, and a popup
    // 200 wide: 900 + 200 passes 1000, so x becomes 950 − 200 = 750.
    if (x + size.width() > right) x = anchor.left() + anchor.width() - size.width();
    int y = anchor.top() + anchor.height();
    if (y + size.height() > bottom) y = anchor.top() - size.height();
    return {within(x, size.width(), available.left(), right), within(y, size.height(), available.top(), bottom)};
}

void popUp(QWidget* popup, const QWidget* anchor)
{
    // The size must be final before placement, because the position depends on it.
    popup->adjustSize();
    const QRect area(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    popup->move(popupPosition(area, popup->size(), anchor->screen()->availableGeometry()));
    popup->show();
}

}  // namespace norvex
