/*
 * Captures widgets for tests and measures the pictures. screenshot shows the window and, on xcb
 * with a native window, compares what the widget draws with what the X server holds on screen,
 * retrying until they match. It saves the result as a PNG in the screenshot folder. The other
 * functions scan pixels against a colour through near, which allows a tolerance on each channel.
 */
#include "support/Screenshots.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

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
    // Each channel must be within tolerance on its own, and alpha is ignored. For example, with
    // tolerance 8, (100,100,100) against (105,92,100) differs by 5, 8 and 0, so it is near.
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

}  // namespace

std::string screenshotFolder()
{
    // Made on every ask: in a fresh build, any test may be the first to write there.
    QDir().mkpath(QStringLiteral(NORVEX_SCREENSHOT_DIR));
    return NORVEX_SCREENSHOT_DIR;
}

QImage screenshot(QWidget* widget, const std::string& name)
{
    QWidget* window = widget->window();
    if (!window->isVisible()) window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window)) << name;
    // The server's copy is used only on xcb with a native window; otherwise the widget's own
    // drawing is the picture.
    const bool fromServer = QGuiApplication::platformName() == QLatin1String("xcb") && window->windowHandle();

    // What the widget draws now; the server's copy is taken once it shows the same (on a loaded
    // machine the last frame may not have reached it yet).
    QImage picture;
    QImage drawn;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
        window->repaint();
        drawn = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (!fromServer) {
            picture = drawn;
            break;
        }
        const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
        QScreen* screen = window->windowHandle()->screen();
        picture = screen->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height())
                      .toImage()
                      .convertToFormat(QImage::Format_RGB32);
        // The loop ends when the two copies match. Otherwise it pumps events for 50 ms, for up to
        // 100 attempts.
        if (picture == drawn) break;
        runEventsUntil([] { return false; }, std::chrono::milliseconds(50));
    }
    // If every server grab came back null, the widget's drawing is used. After attempts that never
    // matched, the last server grab is kept.
    if (picture.isNull()) picture = drawn;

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
            // Alpha is masked off, so colours that differ only in alpha count once.
            const QRgb pixel = picture.pixel(x, y) & 0xFFFFFF;
            colours.insert(pixel);
            if (!near(pixel, background, tolerance)) ++off;
        }
    }
    facts.colours = int(colours.size());
    const long all = long(picture.width()) * picture.height();
    // An empty picture gives 0 rather than a division by zero.
    facts.offBackground = all ? double(off) / double(all) : 0.0;
    return facts;
}

QRect colourBounds(const QImage& picture, const QRect& region, const QColor& colour, int tolerance)
{
    QRect bounds;
    // The region is clipped to the picture, so pixel() never reads outside it.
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
            // A non-matching pixel resets the run. Only a strictly longer run replaces the best,
            // so ties keep the upper row, and the result is -1 when nothing matches.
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
