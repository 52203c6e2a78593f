#pragma once

#include "platform/desktop/MenuEntry.h"

#include <string>

namespace norvex::test {

// A menu entry of `kind` for a test's menu.
inline MenuEntry menuEntry(MenuEntry::Kind kind, std::string title, int command = 0)
{
    MenuEntry entry;
    entry.kind = kind;
    entry.title = std::move(title);
    entry.command = command;
    return entry;
}

}  // namespace norvex::test
