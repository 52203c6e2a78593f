/*
 * Turns a Tint into a colour at draw time: transparent when hidden, otherwise the fixed or tone
 * colour with its own alpha multiplied by the opacity.
 */
#include "views/look/Tint.h"

#include "views/look/Color.h"

namespace norvex {

QColor Tint::resolve(const QPalette& palette) const
{
    if (!visible) return Qt::transparent;
    const QColor base = fixed.isValid() ? fixed : ViewStyle::toneColor(palette, tone);
    return Color::withOpacity(base, base.alphaF() * opacity);
}

}  // namespace norvex
