#pragma once

#include "platform/desktop/MenuEntry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

// The symbols the status item can show.
enum class StatusSymbol {
    mark,                     // the product's mark
    ellipsisCircle,           // a start is under way
    exclamationTriangleFill,  // recording, microphone in trouble
    pauseCircleFill,
    recordCircleFill,
    exclamationCircle,  // idle with a note
    timer,              // a decision with a deadline
};

// How a symbol is coloured: `plain` follows the desktop's colour scheme, the others are fixed.
enum class StatusTint { plain, gray, orange, red };

// Everything the status item shows. Texts are plain text.
struct StatusLook {
    StatusSymbol symbol = StatusSymbol::mark;
    StatusTint tint = StatusTint::plain;
    std::string title;  // short text beside the symbol, e.g. " 12:04"; may be empty
    std::string tooltip;
    std::string accessibleName;
    std::optional<int> badge;  // seconds of a countdown, drawn on the symbol

    bool operator==(const StatusLook&) const = default;
};

// The status item in the desktop's tray. Main thread.
class StatusItem {
public:
    virtual ~StatusItem() = default;

    // False while the desktop has no tray: nothing shows and no click comes. A tray that starts
    // later shows the item then, with the last look and menu.
    virtual bool present() const = 0;

    // Shows `look`; the same look again changes nothing.
    virtual void show(const StatusLook& look) = 0;

    // The menu that a tray opens by itself on a right click, kept current by handing it the entries
    // of the moment; the same entries again change nothing. `chosen` gets the entry picked.
    virtual void setMenu(const std::vector<MenuEntry>& entries, std::function<void(const MenuEntry&)> chosen) = 0;

    // Pops `entries` up as a menu at the pointer; `chosen` gets the entry picked, if any.
    virtual void popUpMenu(const std::vector<MenuEntry>& entries, std::function<void(const MenuEntry&)> chosen) = 0;

    // A click on the item; `menuGesture` is true for a right click or a Ctrl+click that the tray
    // hands to the item instead of opening the menu itself.
    std::function<void(bool menuGesture)> onClick;
    // The tray is about to open the menu of setMenu().
    std::function<void()> onMenuOpening;
};

}  // namespace norvex
