#pragma once

#include "app/windows/geometry/PanelGeometry.h"

#include <QPointF>
#include <QRect>

namespace norvex {

// Converts between the remembered frames' coordinates (origin at the primary screen's bottom left,
// y up) and Qt's (y down), given where the primary screen lies in Qt's coordinates.
class ScreenSpace {
public:
    explicit ScreenSpace(QRect primary) : primary_(primary) {}

    // The primary screen of the running application; the fallback area when there is none.
    static ScreenSpace current();

    QRect toQt(const Frame& frame) const;
    Frame fromQt(const QRectF& rect) const;
    Point pointFromQt(const QPointF& point) const;

private:
    QRect primary_;
};

// The application's screens: each one's available geometry, in Qt's order, the primary one as main.
ScreenLayout currentScreenLayout();

}  // namespace norvex
