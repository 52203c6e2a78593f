#include "platform/desktop/linux/StatusIconPainter.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace norvex {

namespace {

// The symbols are drawn in this colour in their files; it is replaced by the wanted one.
const QByteArray kDrawnColor = "#000000";

const QColor kGray(0x8E, 0x8E, 0x93);
const QColor kOrange(0xFF, 0x95, 0x00);
const QColor kRed(0xFF, 0x3B, 0x30);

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

void drawBadge(QPainter& painter, int number, int sizePx)
{
    const qreal diameter = sizePx * 0.62;
    const QRectF disc(sizePx - diameter, sizePx - diameter, diameter, diameter);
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

QColor StatusIconPainter::colorOf(StatusTint tint, const QPalette& palette)
{
    switch (tint) {
        case StatusTint::plain:
            return palette.color(QPalette::Active, QPalette::WindowText);
        case StatusTint::gray:
            return kGray;
        case StatusTint::orange:
            return kOrange;
        case StatusTint::red:
            return kRed;
    }
    return palette.color(QPalette::Active, QPalette::WindowText);
}

QImage StatusIconPainter::image(StatusSymbol symbol, const QColor& color, std::optional<int> badge, int sizePx) const
{
    QImage image(sizePx, sizePx, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto found = svgs_.find(symbol);
    if (found != svgs_.end()) {
        QByteArray svg = found->second;
        svg.replace(kDrawnColor, color.name(QColor::HexRgb).toLatin1());
        QSvgRenderer renderer(svg);
        renderer.render(&painter, QRectF(0, 0, sizePx, sizePx));
    }
    if (badge) drawBadge(painter, *badge, sizePx);
    return image;
}

QIcon StatusIconPainter::icon(StatusSymbol symbol, const QColor& color, std::optional<int> badge) const
{
    QIcon icon;
    for (int sizePx : {16, 22, 32, 44}) icon.addPixmap(QPixmap::fromImage(image(symbol, color, badge, sizePx)));
    return icon;
}

}  // namespace norvex
