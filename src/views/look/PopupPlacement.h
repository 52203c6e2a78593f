#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace norvex {

// Where a pop-up of `size` opens for `anchor` (both in screen coordinates) so that it stays within
// `available`: below the anchor from its left edge, flipped to end at the anchor's right edge where
// it would pass the right of `available`, and above the anchor where it would pass the bottom;
// then moved inside `available`, to its top left when the pop-up is bigger.
QPoint popupPosition(const QRect& anchor, QSize size, const QRect& available);

// Shows `popup`, a pop-up window, at that place for `anchor` within the available area of the
// anchor's screen.
void popUp(QWidget* popup, const QWidget* anchor);

}  // namespace norvex
