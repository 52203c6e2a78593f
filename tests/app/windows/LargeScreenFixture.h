#pragma once

#include "RealWindowsFixture.h"
#include "X11Probe.h"

#include <QRect>
#include <QSize>

#include <ostream>

// Rectangles in failure messages as "x,y w×h".
inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "\u00d7" << rect.height();
}

namespace norvex::test {

// A store's windows under openbox on an X server of the program's own of 1920 × 1080, whose screen a
// test may change as a laptop leaving its large monitor does; the size is set back after each test.
struct LargeScreen : RealWindows {
    static constexpr QSize kSize{1920, 1080};
    // Where the panel starts: 16 from the right, 12 from the top.
    static constexpr QRect kPanelAtStart{1524, 12, 380, 560};

    X11Probe x11;

    void TearDown() override;

    // Gives the screen `size` through RandR and waits until the application's screen, and the area it
    // leaves to windows, have it.
    static bool resizeScreen(QSize size);
    // Once the window manager has handled what was asked of it (before it takes a window, the
    // window's frame is the window alone), runs events until the X server shows `window` at `frame`,
    // with the window manager's decoration, and the window knows it.
    bool seenAt(const QWidget* window, const QRect& frame);
};

}  // namespace norvex::test
