/*
 * Fixture over real windows on a large display. TearDown puts the screen back to its size when a
 * test changed it. resizeScreen registers an xrandr mode, switches to it and waits until Qt sees
 * the new size. seenAt waits until a window's frame agrees on both the X server and the Qt side.
 */
#include "LargeScreenFixture.h"

#include "support/OwnDisplay.h"

#include <QGuiApplication>
#include <QScreen>

namespace norvex::test {

const OwnDisplaySize kLargeScreen(LargeScreen::kSize.width(), LargeScreen::kSize.height());

void LargeScreen::TearDown()
{
    RealWindows::TearDown();
    // Only when a screen exists and its size differs from kSize.
    if (QGuiApplication::primaryScreen() && QGuiApplication::primaryScreen()->geometry().size() != kSize) {
        EXPECT_TRUE(resizeScreen(kSize));
    }
}

bool LargeScreen::resizeScreen(QSize size)
{
    // The mode is named like "1024x768".
    const std::string mode = std::to_string(size.width()) + "x" + std::to_string(size.height());
    // Xvfb offers only the size it started with: a smaller one is added as a mode of its output first.
    runCommand("xrandr --newmode " + mode + " 0 " + std::to_string(size.width()) + " 0 0 0 " +
               std::to_string(size.height()) + " 0 0 0 2>/dev/null; xrandr --addmode screen " + mode + " 2>/dev/null");
    if (runCommand("xrandr --output screen --mode " + mode).status != 0) return false;
    // Both the full and the available geometry must reach the size before the screen counts as
    // resized.
    return runEventsUntil([&] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen && screen->geometry().size() == size && screen->availableGeometry().size() == size;
    });
}

bool LargeScreen::seenAt(const QWidget* window, const QRect& frame)
{
    // A silent window manager is recorded as a failure, but the frame check still runs.
    if (!x11.settle()) ADD_FAILURE() << "the window manager did not answer";
    const bool seen = runEventsUntil(
        [&] { return x11.frame(std::uint32_t(window->winId())) == frame && window->frameGeometry() == frame; });
    if (!seen) {
        ADD_FAILURE() << "expected at " << ::testing::PrintToString(frame) << ", the X server has "
                      << ::testing::PrintToString(x11.frame(std::uint32_t(window->winId())).value_or(QRect()))
                      << " and the window " << ::testing::PrintToString(window->frameGeometry());
    }
    return seen;
}

}  // namespace norvex::test
