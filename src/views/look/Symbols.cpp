/*
 * Draws named symbols as tinted square pixmaps and builds the symbol widgets. `names()` is the
 * table, `known()` searches it, and `pixmap()` renders the matching SVG resource, or a dot for any
 * other name, at device pixel size. It then recolours the result and keeps it in the global pixmap
 * cache.
 */
#include "views/look/Symbols.h"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <algorithm>

namespace norvex {

namespace Symbols {

const std::vector<std::string>& names()
{
    // Kept in ascending byte order, because known() uses binary_search; a name added out of order
    // could be missed and drawn as a dot.
    static const std::vector<std::string> table = {
        "arrow.down",
        "arrow.down.right.and.arrow.up.left",
        "calendar",
        "character.bubble",
        "checkmark.icloud",
        "checkmark.seal",
        "chevron.left",
        "chevron.right",
        "circle.fill",
        "envelope.badge",
        "exclamationmark.triangle",
        "exclamationmark.triangle.fill",
        "gearshape",
        "globe",
        "list.bullet.rectangle",
        "lock",
        "magnifyingglass",
        "mic",
        "mic.fill",
        "mic.slash",
        "mic.slash.fill",
        "pause.fill",
        "person.crop.circle",
        "person.crop.circle.badge.checkmark",
        "photo",
        "play.fill",
        "plus",
        "record.circle",
        "rectangle.dashed",
        "rectangle.on.rectangle",
        "sparkles",
        "square",
        "stop.fill",
        "text.bubble",
        "tray.and.arrow.down",
        "waveform",
        "waveform.badge.mic",
        "xmark.circle.fill",
    };
    return table;
}

bool known(const std::string& name)
{
    return std::binary_search(names().begin(), names().end(), name);
}

QPixmap pixmap(const std::string& name, const QColor& color, int pixelSize, qreal devicePixelRatio)
{
    // Size in device pixels, at least 1: for example 16 px at a ratio of 1.5 gives 24, so the
    // cache key and the image both use the real pixel count.
    const int side = std::max(1, qRound(pixelSize * devicePixelRatio));
    // The key holds the name, the device size and the full ARGB colour in hex, so each combination
    // is rendered once and then served from QPixmapCache.
    const QString key =
        QStringLiteral("norvex-symbol:%1:%2:%3").arg(QString::fromStdString(name)).arg(side).arg(color.rgba(), 0, 16);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;

    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer renderer;
        // The SVG is loaded only for names in the table; an unknown name, or a resource that fails
        // to load, gets a centred black dot half the side wide.
        if (known(name) && renderer.load(QStringLiteral(":/symbols/%1.svg").arg(QString::fromStdString(name)))) {
            renderer.render(&painter, QRectF(0, 0, side, side));
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawEllipse(QRectF(side * 0.25, side * 0.25, side * 0.5, side * 0.5));
        }
        // The artwork is black: keep its shape, take the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

}  // namespace Symbols

SymbolLabel::SymbolLabel(std::string name, int pixelSize, ViewStyle::Tone tone, QWidget* parent)
    : SymbolWidget(std::move(name), pixelSize, tone, parent)
{
    // Fixed to the symbol's square, so a layout never stretches the label.
    setFixedSize(pixelSize, pixelSize);
    redraw();
}

SymbolButton::SymbolButton(std::string name, int pixelSize, QWidget* parent)
    : SymbolWidget(std::move(name), pixelSize, ViewStyle::Tone::accent, parent)
{
    setAutoRaise(true);
    // Focus comes by Tab only, not by a click.
    setFocusPolicy(Qt::TabFocus);
    setIconSize(QSize(pixelSize, pixelSize));
    redraw();
}

}  // namespace norvex
