#pragma once

#include "views/look/ViewStyle.h"

#include <QColor>
#include <QPalette>

namespace norvex {

// A colour given by a tone of the palette or fixed, at an opacity; resolved when drawn, so a
// change of palette recolours it.
struct Tint {
    bool visible = false;
    ViewStyle::Tone tone = ViewStyle::Tone::normal;
    QColor fixed;  // used when valid
    double opacity = 1.0;

    static Tint none() { return {}; }
    static Tint of(ViewStyle::Tone tone, double opacity = 1.0) { return {true, tone, QColor(), opacity}; }
    static Tint color(const QColor& color, double opacity = 1.0)
    {
        return {true, ViewStyle::Tone::normal, color, opacity};
    }

    QColor resolve(const QPalette& palette) const;
    bool operator==(const Tint&) const = default;
};

}  // namespace norvex
