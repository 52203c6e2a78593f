#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <string>

class QWidget;

namespace norvex::test {

// Where screenshots go: the build folder's "screenshots", made when missing.
std::string screenshotFolder();

// Shows `widget`'s window if needed, waits until it is on screen and painted, and takes the
// widget's pixels: from the X server where the platform can grab a window (once the server shows
// what the widget draws), else as the widget renders itself. Writes <folder>/<name>.png and
// returns the picture.
QImage screenshot(QWidget* widget, const std::string& name);

// What a picture holds, seen against its background colour.
struct PictureFacts {
    QSize size;
    int colours = 0;             // distinct RGB values
    double offBackground = 0.0;  // share of pixels further than `tolerance` from the background
};
PictureFacts examine(const QImage& picture, const QColor& background, int tolerance = 8);

// The smallest rectangle of `region` holding every pixel within `tolerance` of `colour` on each
// channel; empty when none does.
QRect colourBounds(const QImage& picture, const QRect& region, const QColor& colour, int tolerance = 12);
bool containsColour(const QImage& picture, const QRect& region, const QColor& colour, int tolerance = 12);

// The row of `region` with the longest run of `colour` (the longest horizontal bar); -1 for none.
int longestRunRow(const QImage& picture, const QRect& region, const QColor& colour, int tolerance = 12);

}  // namespace norvex::test
