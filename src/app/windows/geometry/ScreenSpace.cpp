/*
 * Converts rectangles and points between Qt's y-down desktop coordinates and frames measured up
 * from the primary screen's bottom left. It also lists every screen's usable area in the frame
 * form. Each conversion uses the primary rectangle stored when the ScreenSpace was made, so one
 * made before the screens change keeps converting against the old layout.
 */
#include "app/windows/geometry/ScreenSpace.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace norvex {

ScreenSpace ScreenSpace::current()
{
    if (const QScreen* primary = QGuiApplication::primaryScreen()) return ScreenSpace(primary->geometry());
    const Frame& fallback = PanelSizes::kFallbackVisible;
    return ScreenSpace(QRect(0, 0, int(fallback.width), int(fallback.height)));
}

QRect ScreenSpace::toQt(const Frame& frame) const
{
    // Example: with a primary screen at (0, 0) sized 1920 × 1080, a frame at y 100 and height 200
    // gets a Qt top of 1080 − 100 − 200 = 780.
    const double bottom = primary_.y() + primary_.height();
    return QRect(int(std::lround(frame.x + primary_.x())), int(std::lround(bottom - frame.y - frame.height)),
                 int(std::lround(frame.width)), int(std::lround(frame.height)));
}

Frame ScreenSpace::fromQt(const QRectF& rect) const
{
    const double bottom = primary_.y() + primary_.height();
    return {rect.x() - primary_.x(), bottom - rect.y() - rect.height(), rect.width(), rect.height()};
}

Point ScreenSpace::pointFromQt(const QPointF& point) const
{
    return {point.x() - primary_.x(), primary_.y() + primary_.height() - point.y()};
}

ScreenLayout currentScreenLayout()
{
    const ScreenSpace space = ScreenSpace::current();
    ScreenLayout layout;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        layout.visible.push_back(space.fromQt(QRectF(screens[i]->availableGeometry())));
        if (screens[i] == QGuiApplication::primaryScreen()) layout.main = std::size_t(i);
    }
    return layout;
}

}  // namespace norvex
