#pragma once

#include <QColor>

namespace norvex::test {

// The test window fills its client area with its slide's colour, so a picture of it can be told
// apart by slide.
inline QColor slideColour(int slide)
{
    static const QColor colours[] = {{200, 40, 40}, {40, 160, 60}, {40, 70, 200}, {220, 180, 30}, {150, 50, 170}};
    const int count = static_cast<int>(sizeof colours / sizeof colours[0]);
    return colours[((slide - 1) % count + count) % count];
}

// The colour of the web-document element's area.
inline QColor pageColour()
{
    return {245, 245, 245};
}

}  // namespace norvex::test
