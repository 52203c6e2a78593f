/*
 * Gives the whole application the Fusion style and either that style's standard light palette or a
 * fixed dark one, so its look does not follow the desktop's theme. Call it after the QApplication
 * exists, since it sets the application's style and palette.
 */
#include "app/windows/demo/DemoAppearance.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace norvex {

namespace {

QPalette darkPalette()
{
    QPalette palette;
    const QColor text(232, 232, 232);
    palette.setColor(QPalette::Window, QColor(37, 37, 38));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(28, 28, 30));
    palette.setColor(QPalette::AlternateBase, QColor(44, 44, 46));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(50, 50, 52));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, QColor(70, 70, 72));
    palette.setColor(QPalette::Midlight, QColor(58, 58, 60));
    palette.setColor(QPalette::Mid, QColor(44, 44, 46));
    palette.setColor(QPalette::Dark, QColor(20, 20, 22));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::PlaceholderText, QColor(152, 152, 157));
    palette.setColor(QPalette::ToolTipBase, QColor(50, 50, 52));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Link, QColor(98, 184, 174));
    // In the dark palette, disabled text in these three roles uses a middle grey, so disabled
    // controls read differently from enabled ones.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, QColor(120, 120, 124));
    }
    return palette;
}

}  // namespace

void applyAppearance(bool dark)
{
    QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    // QApplication takes ownership of the style it is given.
    QApplication::setStyle(style);
    // The light look uses Fusion's own standard palette, not the desktop's.
    QApplication::setPalette(dark ? darkPalette() : style->standardPalette());
}

}  // namespace norvex
