#pragma once

#include <QMargins>
#include <QRect>

#include <optional>

namespace norvex {

// The window manager's decoration around a window: how far its frame `outer` reaches past the
// window `inner` on each side (Qt's coordinates). Nothing while the frame does not enclose the
// window, as while the window manager is still taking it and its frame is not sized yet.
std::optional<QMargins> decorationBetween(const QRect& outer, const QRect& inner);

}  // namespace norvex
