#pragma once

#include <functional>

class QObject;

namespace norvex {

// Runs `changed` whenever the screens change: one added or removed, another primary one, or the size
// or free area of any (a laptop that leaves its monitor, a panel that moves). Main thread; it stops
// with `context`.
void onScreensChanged(QObject* context, std::function<void()> changed);

}  // namespace norvex
