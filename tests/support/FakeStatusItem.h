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
    std::vector<std::vector<MenuEntry>> offered;  // menus for the tray to draw, only changed ones

    bool present() const override { return isPresent; }
    void show(const StatusLook& look) override
    {
        if (!shown.empty() && shown.back() == look) return;
        shown.push_back(look);
    }
    void setMenu(const std::vector<MenuEntry>& entries, std::function<void(const MenuEntry&)> chosen) override
    {
        offeredChosen_ = std::move(chosen);
        if (offered.empty() || offered.back() != entries) offered.push_back(entries);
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
    bool choose(const std::string& title) { return choose(menus, chosen_, title); }
    // The same in the menu that the tray draws, as the tray opens it.
    bool chooseOffered(const std::string& title)
    {
        if (onMenuOpening) onMenuOpening();
        return choose(offered, offeredChosen_, title);
    }

private:
    static bool choose(const std::vector<std::vector<MenuEntry>>& from,
                       const std::function<void(const MenuEntry&)>& chosen, const std::string& title)
    {
        if (from.empty()) return false;
        const MenuEntry* entry = find(from.back(), title);
        if (!entry || entry->kind != MenuEntry::Kind::action) return false;
        if (chosen) chosen(*entry);
        return true;
    }
    static const MenuEntry* find(const std::vector<MenuEntry>& entries, const std::string& title)
    {
        for (const MenuEntry& entry : entries) {
            if (entry.title == title) return &entry;
            if (const MenuEntry* inner = find(entry.submenu, title)) return inner;
        }
        return nullptr;
    }

    std::function<void(const MenuEntry&)> chosen_;
    std::function<void(const MenuEntry&)> offeredChosen_;
};

}  // namespace norvex::test
