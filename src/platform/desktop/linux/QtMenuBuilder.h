#pragma once

#include "platform/desktop/MenuEntry.h"

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

namespace norvex {

// Who draws a menu: Qt itself, or a tray that reads it over D-Bus, where "_" marks a mnemonic.
enum class MenuDrawnBy { qt, tray };

// Makes a QMenu of `entries`; choosing an action entry calls `chosen` with it. Titles are shown as
// plain text. Main thread; the caller owns the menu.
QMenu* buildMenu(const std::vector<MenuEntry>& entries, std::function<void(const MenuEntry&)> chosen,
                 QWidget* parent = nullptr);

// Makes `menu` show `entries`, keeping the actions that stay what they were and changing the rest,
// so that a menu exported over D-Bus changes in place; choosing an action entry calls `*chosen`
// with it. Titles are shown as plain text by whoever draws the menu. Main thread.
void updateMenu(QMenu* menu, const std::vector<MenuEntry>& entries,
                const std::shared_ptr<const std::function<void(const MenuEntry&)>>& chosen, MenuDrawnBy drawnBy);

}  // namespace norvex
