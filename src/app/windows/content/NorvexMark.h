#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

namespace norvex {

// The application's mark: four round-capped vertical bars on a 600-unit grid, drawn in code.

// Strokes the mark into `square` (its width sets the scale) in `color`.
void drawNorvexMark(QPainter& painter, const QRectF& square, const QColor& color);

// The mark as an image of `sizePx` × `sizePx` device-independent pixels, transparent around the
// bars, at `devicePixelRatio`. Without a colour it takes the application palette's text colour, as a
// template image takes the colour of where it is shown.
QImage norvexMark(double sizePx, const QColor& color, double devicePixelRatio = 1.0);
QImage norvexMark(double sizePx);

}  // namespace norvex
