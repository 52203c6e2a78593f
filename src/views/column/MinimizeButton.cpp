/*
 * Shows a symbol button with a tooltip whose click calls the store's onMinimize; the lambda keeps
 * its own copy of the shared store pointer.
 */
#include "views/column/MinimizeButton.h"

#include "store/SessionStore.h"

namespace norvex {

MinimizeButton::MinimizeButton(std::shared_ptr<SessionStore> store, QWidget* parent)
    : SymbolButton("arrow.down.right.and.arrow.up.left", 14, parent)
{
    setTone(ViewStyle::Tone::normal);
    setToolTip(QStringLiteral("Minimize to icon"));
    connect(this, &QToolButton::clicked, this, [store] { store->onMinimize(); });
}

}  // namespace norvex
