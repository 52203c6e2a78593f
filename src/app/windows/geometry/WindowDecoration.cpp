/*
 * Subtracts the window's edges from the frame's, side by side. A single negative side means the
 * frame does not enclose the window, so no margins are returned.
 */
#include "app/windows/geometry/WindowDecoration.h"

namespace norvex {

std::optional<QMargins> decorationBetween(const QRect& outer, const QRect& inner)
{
    const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                           outer.bottom() - inner.bottom());
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0) return std::nullopt;
    return margins;
}

}  // namespace norvex
