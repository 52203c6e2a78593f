#pragma once

#include <QColor>
#include <QPalette>

#include <string>

namespace norvex::Color {

// A palette is dark when its window background is.
bool isDark(const QPalette& palette);

// The application's accent colour for the given palette: the light tone on a dark palette, the
// deep tone otherwise.
QColor teal(const QPalette& palette);
// Text and marks drawn on a `teal` fill.
QColor onTeal(const QPalette& palette);

// The same for the application's current palette.
QColor teal();
QColor onTeal();

// The colour of a speaker's name: the same name gets the same hue everywhere.
QColor speaker(const std::string& name);
// Its hue in whole degrees (0…359).
int speakerHue(const std::string& name);

// Secondary text, the desktop's counterpart of a dimmed label: the palette's placeholder tone, or
// the text at half strength where the palette has none of its own.
QColor secondary(const QPalette& palette);

// The fixed signal colours beside the accent.
QColor red();
QColor orange();
QColor green();
QColor purple();
QColor gray();

// `color` at the given opacity (0…1).
QColor withOpacity(QColor color, double opacity);

}  // namespace norvex::Color
