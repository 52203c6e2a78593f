#pragma once

#include "platform/desktop/StatusItem.h"

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPalette>

#include <map>
#include <optional>

namespace norvex {

// Draws the status item's symbols from their SVG resources. Main thread.
class StatusIconPainter {
public:
    StatusIconPainter();

    // The colour a tint stands for; `plain` takes the palette's text colour.
    static QColor colorOf(StatusTint tint, const QPalette& palette);

    // The symbol in `color` on a transparent square of `sizePx`, with the badge's number in a red
    // disc at the lower right.
    QImage image(StatusSymbol symbol, const QColor& color, std::optional<int> badge, int sizePx) const;

    // The same at the sizes trays ask for.
    QIcon icon(StatusSymbol symbol, const QColor& color, std::optional<int> badge) const;

private:
    std::map<StatusSymbol, QByteArray> svgs_;
};

}  // namespace norvex
