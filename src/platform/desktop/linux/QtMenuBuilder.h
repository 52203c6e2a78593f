#pragma once

#include "platform/desktop/MenuEntry.h"

#include <functional>
#include <vector>

class QMenu;
class QWidget;

namespace norvex {

// Makes a QMenu of `entries`; choosing an action entry calls `chosen` with it. Titles are shown as
// plain text. Main thread; the caller owns the menu.
QMenu* buildMenu(const std::vector<MenuEntry>& entries, std::function<void(const MenuEntry&)> chosen,
                 QWidget* parent = nullptr);

}  // namespace norvex
