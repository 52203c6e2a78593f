#include "support/Screenshots.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <set>

namespace norvex::test {

namespace {

bool near(QRgb pixel, const QColor& colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

}  // namespace

std::string screenshotFolder()
{
    return NORVEX_SCREENSHOT_DIR;
}

QImage screenshot(QWidget* widget, const std::string& name)
{
    QWidget* window = widget->window();
    if (!window->isVisible()) window->show();
    QTest::qWaitForWindowExposed(window);
    // Layouts and pending paints settle first.
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
    window->repaint();

    QImage picture;
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window->windowHandle()) {
        QScreen* screen = window->windowHandle()->screen();
        const QPixmap grabbed = screen->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height());
        picture = grabbed.toImage();
    }
    if (picture.isNull()) picture = widget->grab().toImage();
    picture = picture.convertToFormat(QImage::Format_RGB32);

    QDir().mkpath(QString::fromStdString(screenshotFolder()));
    picture.save(QString::fromStdString(screenshotFolder() + "/" + name + ".png"), "PNG");
    return picture;
}

PictureFacts examine(const QImage& picture, const QColor& background, int tolerance)
{
    PictureFacts facts;
    facts.size = picture.size();
    std::set<QRgb> colours;
    long off = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y) & 0xFFFFFF;
            colours.insert(pixel);
            if (!near(pixel, background, tolerance)) ++off;
        }
    }
    facts.colours = int(colours.size());
    const long all = long(picture.width()) * picture.height();
    facts.offBackground = all ? double(off) / double(all) : 0.0;
    return facts;
}

QRect colourBounds(const QImage& picture, const QRect& region, const QColor& colour, int tolerance)
{
    QRect bounds;
    const QRect area = region.intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(picture.pixel(x, y), colour, tolerance)) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

bool containsColour(const QImage& picture, const QRect& region, const QColor& colour, int tolerance)
{
    return !colourBounds(picture, region, colour, tolerance).isEmpty();
}

int longestRunRow(const QImage& picture, const QRect& region, const QColor& colour, int tolerance)
{
    const QRect area = region.intersected(picture.rect());
    int bestRow = -1;
    int bestRun = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int run = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            run = near(picture.pixel(x, y), colour, tolerance) ? run + 1 : 0;
            if (run > bestRun) {
                bestRun = run;
                bestRow = y;
            }
        }
    }
    return bestRow;
}

}  // namespace norvex::test
