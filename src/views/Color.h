#pragma once

#include <QColor>
#include <QPalette>

namespace norvex::Color {

// The application's accent colour for the given palette: the light tone on a dark palette, the
// deep tone otherwise.
QColor teal(const QPalette& palette);

// The accent colour for the application's current palette.
QColor teal();

// `color` at the given opacity (0…1).
QColor withOpacity(QColor color, double opacity);

}  // namespace norvex::Color
