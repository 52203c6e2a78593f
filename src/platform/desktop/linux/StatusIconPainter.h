#pragma once

#include "platform/desktop/ColorSchemeSettings.h"
#include "platform/desktop/StatusItem.h"

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>

#include <map>
#include <optional>

namespace norvex {

// The colours of one symbol: its own, and the rim around it that sets it off from the panel.
struct GlyphColors {
    QColor fill;
    QColor outline;

    bool operator==(const GlyphColors&) const = default;
};

// Draws the status item's symbols from their SVG resources. Main thread.
class StatusIconPainter {
public:
    StatusIconPainter();

    // A tinted symbol keeps its tint with a dark rim. A plain one is light in a dark scheme and
    // without a scheme, dark in a light one, with a rim of the other tone: the tray's panel need
    // not follow the scheme, and every symbol must read on dark and light panels alike.
    static GlyphColors colorsOf(StatusTint tint, ColorScheme scheme);

    // The symbol in `colors` on a transparent square of `sizePx`, with the badge's number in a red
    // disc at the lower right.
    QImage image(StatusSymbol symbol, const GlyphColors& colors, std::optional<int> badge, int sizePx) const;

    // The same at the sizes trays ask for.
    QIcon icon(StatusSymbol symbol, const GlyphColors& colors, std::optional<int> badge) const;

private:
    std::map<StatusSymbol, QByteArray> svgs_;
};

}  // namespace norvex
