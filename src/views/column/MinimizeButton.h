#pragma once

#include "views/look/Symbols.h"

#include <memory>

namespace norvex {

class SessionStore;

// Shrinks the window that shows the store to its icon, through the store's `onMinimize`.
class MinimizeButton : public SymbolButton {
public:
    explicit MinimizeButton(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);
};

}  // namespace norvex
