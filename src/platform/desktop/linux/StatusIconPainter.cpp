#include "platform/desktop/linux/StatusIconPainter.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>

namespace norvex {

namespace {

// The symbols are drawn in this colour in their files; it is replaced by the wanted one.
const QByteArray kDrawnColor = "#000000";

const QColor kGray(0x8E, 0x8E, 0x93);
const QColor kOrange(0xFF, 0x95, 0x00);
const QColor kRed(0xFF, 0x3B, 0x30);
const QColor kLightGlyph(0xF5, 0xF5, 0xF5);
const QColor kDarkGlyph(0x1C, 0x1C, 0x1E);

const char* fileOf(StatusSymbol symbol)
{
    switch (symbol) {
        case StatusSymbol::mark:
            return ":/status/mark.svg";
        case StatusSymbol::ellipsisCircle:
            return ":/status/ellipsis-circle.svg";
        case StatusSymbol::exclamationTriangleFill:
            return ":/status/exclamation-triangle-fill.svg";
        case StatusSymbol::pauseCircleFill:
            return ":/status/pause-circle-fill.svg";
        case StatusSymbol::recordCircleFill:
            return ":/status/record-circle-fill.svg";
        case StatusSymbol::exclamationCircle:
            return ":/status/exclamation-circle.svg";
        case StatusSymbol::timer:
            return ":/status/timer.svg";
    }
    return ":/status/mark.svg";
}

// Thin enough to leave the symbol its own look, continuous enough to draw its outline.
constexpr int kRimWidthPx = 1;
// The mark's bold bars carry a rim that grows with the picture: trays scale a large picture down
// to their size, and a hairline rim would fade there, leaving the light bars nothing to set them
// off from a light panel.
constexpr int kMarkPxPerRimPx = 20;

int rimWidthOf(StatusSymbol symbol, int sizePx)
{
    if (symbol != StatusSymbol::mark) return kRimWidthPx;
    return std::max(kRimWidthPx, (sizePx + kMarkPxPerRimPx / 2) / kMarkPxPerRimPx);
}

// `glyph` with a rim of `width` pixels in `color` around everything it covers.
QImage withOutline(const QImage& glyph, const QColor& color, int width)
{
    QImage rim = glyph;
    {
        QPainter tint(&rim);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(rim.rect(), color);
    }
    QImage result(glyph.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    for (int dy = -width; dy <= width; ++dy) {
        for (int dx = -width; dx <= width; ++dx) {
            if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= width * width + width) painter.drawImage(dx, dy, rim);
        }
    }
    painter.drawImage(0, 0, glyph);
    return result;
}

void drawBadge(QPainter& painter, int number, int sizePx, const QColor& rim, int rimWidth)
{
    const qreal diameter = sizePx * 0.62;
    const QRectF disc(sizePx - diameter, sizePx - diameter, diameter, diameter);
    // The rim goes around the disc; where the disc meets the icon's edge, the edge cuts it.
    const qreal halfRim = rimWidth / 2.0;
    painter.setPen(QPen(rim, rimWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc.adjusted(-halfRim, -halfRim, halfRim, halfRim));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kRed);
    painter.drawEllipse(disc);
    QFont font;
    font.setBold(true);
    const QString text = QString::number(number);
    font.setPixelSize(static_cast<int>(diameter * (text.size() > 2 ? 0.45 : 0.6)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter, text);
}

}  // namespace

StatusIconPainter::StatusIconPainter()
{
    for (StatusSymbol symbol : {StatusSymbol::mark, StatusSymbol::ellipsisCircle, StatusSymbol::exclamationTriangleFill,
                                StatusSymbol::pauseCircleFill, StatusSymbol::recordCircleFill,
                                StatusSymbol::exclamationCircle, StatusSymbol::timer}) {
        QFile file(fileOf(symbol));
        if (file.open(QIODevice::ReadOnly)) svgs_[symbol] = file.readAll();
    }
}

GlyphColors StatusIconPainter::colorsOf(StatusTint tint, ColorScheme scheme)
{
    switch (tint) {
        case StatusTint::plain:
            break;
        case StatusTint::gray:
            return {kGray, kDarkGlyph};
        case StatusTint::orange:
            return {kOrange, kDarkGlyph};
        case StatusTint::red:
            return {kRed, kDarkGlyph};
    }
    if (scheme == ColorScheme::light) return {kDarkGlyph, kLightGlyph};
    return {kLightGlyph, kDarkGlyph};
}

QImage StatusIconPainter::image(StatusSymbol symbol, const GlyphColors& colors, std::optional<int> badge,
                                int sizePx) const
{
    const int rimWidth = rimWidthOf(symbol, sizePx);
    QImage glyph(sizePx, sizePx, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    const auto found = svgs_.find(symbol);
    if (found != svgs_.end()) {
        QByteArray svg = found->second;
        svg.replace(kDrawnColor, colors.fill.name(QColor::HexRgb).toLatin1());
        QSvgRenderer renderer(svg);
        QPainter painter(&glyph);
        painter.setRenderHint(QPainter::Antialiasing);
        // The rim needs room inside the square.
        renderer.render(&painter, QRectF(rimWidth, rimWidth, sizePx - 2 * rimWidth, sizePx - 2 * rimWidth));
    }
    QImage image = withOutline(glyph, colors.outline, rimWidth);
    if (badge) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawBadge(painter, *badge, sizePx, colors.outline, rimWidth);
    }
    return image;
}

QIcon StatusIconPainter::icon(StatusSymbol symbol, const GlyphColors& colors, std::optional<int> badge) const
{
    QIcon icon;
    for (int sizePx : {16, 22, 32, 44}) icon.addPixmap(QPixmap::fromImage(image(symbol, colors, badge, sizePx)));
    return icon;
}

}  // namespace norvex
