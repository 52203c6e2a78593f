#pragma once

#include "platform/desktop/StatusItem.h"

#include <string>
#include <vector>

namespace norvex::test {

// Records what the app shows and which menus it pops up; tests click it and choose entries.
class FakeStatusItem final : public StatusItem {
public:
    bool isPresent = true;
    std::vector<StatusLook> shown;  // only changed looks, as a tray would take them, also for one to come
    std::vector<std::vector<MenuEntry>> menus;

    bool present() const override { return isPresent; }
    void show(const StatusLook& look) override
    {
        if (!shown.empty() && shown.back() == look) return;
        shown.push_back(look);
    }
    void popUpMenu(const std::vector<MenuEntry>& entries, std::function<void(const MenuEntry&)> chosen) override
    {
        if (!isPresent) return;
        menus.push_back(entries);
        chosen_ = std::move(chosen);
    }

    void click(bool menuGesture = false)
    {
        if (onClick) onClick(menuGesture);
    }
    // Chooses the entry of the last menu with this title (also in submenus); false when there is none.
    bool choose(const std::string& title)
    {
        if (menus.empty()) return false;
        const MenuEntry* entry = find(menus.back(), title);
        if (!entry || entry->kind != MenuEntry::Kind::action) return false;
        if (chosen_) chosen_(*entry);
        return true;
    }

private:
    static const MenuEntry* find(const std::vector<MenuEntry>& entries, const std::string& title)
    {
        for (const MenuEntry& entry : entries) {
            if (entry.title == title) return &entry;
            if (const MenuEntry* inner = find(entry.submenu, title)) return inner;
        }
        return nullptr;
    }

    std::function<void(const MenuEntry&)> chosen_;
};

}  // namespace norvex::test
