#include "views/Color.h"

#include <QGuiApplication>

namespace norvex::Color {

namespace {
// A palette is dark when its window background is darker than its text.
bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}
}  // namespace

QColor teal(const QPalette& palette)
{
    if (isDark(palette)) return QColor::fromRgbF(0.384f, 0.722f, 0.682f);
    return QColor::fromRgbF(0.114f, 0.416f, 0.392f);
}

QColor teal()
{
    return teal(QGuiApplication::palette());
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

}  // namespace norvex::Color
