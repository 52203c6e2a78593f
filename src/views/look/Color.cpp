#include "views/look/Color.h"

#include <QGuiApplication>
#include <QString>

#include <cstdint>

namespace norvex::Color {

bool isDark(const QPalette& palette)
{
    // The window background alone decides: text colours may be a view's own.
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor teal(const QPalette& palette)
{
    if (isDark(palette)) return QColor::fromRgbF(0.384f, 0.722f, 0.682f);
    return QColor::fromRgbF(0.114f, 0.416f, 0.392f);
}

QColor onTeal(const QPalette& palette)
{
    if (isDark(palette)) return QColor::fromRgbF(0.05f, 0.078f, 0.07f);
    return QColor(Qt::white);
}

QColor teal()
{
    return teal(QGuiApplication::palette());
}

QColor onTeal()
{
    return onTeal(QGuiApplication::palette());
}

int speakerHue(const std::string& name)
{
    // Over Unicode scalars, so a name hashes alike whatever its encoding.
    std::uint32_t hash = 5381;
    for (const char32_t scalar : QString::fromStdString(name).toUcs4()) hash = hash * 33u + scalar;
    return static_cast<int>(hash % 360u);
}

QColor speaker(const std::string& name)
{
    return QColor::fromHsvF(speakerHue(name) / 360.0f, 0.5f, 0.72f);
}

QColor secondary(const QPalette& palette)
{
    const QColor placeholder = palette.color(QPalette::PlaceholderText);
    const QColor text = palette.color(QPalette::Text);
    // Some styles make the placeholder the text colour itself; secondary text must stay dimmer.
    if (placeholder.rgba() == text.rgba()) return withOpacity(text, 0.5);
    return placeholder;
}

QColor red()
{
    return QColor(224, 52, 44);
}

QColor orange()
{
    return QColor(240, 140, 0);
}

QColor green()
{
    return QColor(46, 170, 80);
}

QColor purple()
{
    return QColor(150, 80, 200);
}

QColor gray()
{
    return QColor(140, 140, 146);
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

}  // namespace norvex::Color
