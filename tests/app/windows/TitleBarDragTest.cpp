// A person's title-bar drag under openbox, made as soon as the window shows.
#include "LargeScreenFixture.h"

#include <functional>

namespace norvex::test {
namespace {

// Presses the title bar of `window`, moves the pointer by `by` in steps, as a hand does, and releases
// it there.
bool dragTitleBar(const QWidget& window, QPoint by)
{
    const QRect frame = window.frameGeometry();
    const QPoint from(frame.left() + 60, frame.top() + (window.geometry().top() - frame.top()) / 2);
    auto at = [](QPoint point) { return std::to_string(point.x()) + " " + std::to_string(point.y()); };
    std::string command = "xdotool mousemove " + at(from) + " mousedown 1";
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step) command += " sleep 0.02 mousemove " + at(from + by * step / kSteps);
    command += " sleep 0.05 mouseup 1";
    return runCommand(command).status == 0;
}

TEST_F(LargeScreen, ATitleBarDragRightAfterTheWindowShowsMovesIt)
{
    snapshot(R"({"version":1,"displays":{"L1":{"agent":"Skeptic","title":"Claims","rev":1}}})");
    const struct {
        const char* name;
        std::function<FloatingPanel*(SessionWindowController&)> show;
        QRect shownAt;
    } cases[] = {
        {"the session window",
         [](SessionWindowController& windows) {
             windows.show(false);
             return windows.panel();
         },
         kPanelAtStart},
        // Beside the panel, which showed a while before.
        {"a display window",
         [this](SessionWindowController& windows) {
             windows.show(false);
             EXPECT_TRUE(seenAt(windows.panel(), kPanelAtStart));
             store->onOpenDisplay("L1");
             return windows.displayPanel("L1");
         },
         QRect(kPanelAtStart.left() - 12 - 420, kPanelAtStart.top(), 420, 480)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FloatingPanel* window = c.show(open(store));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(dragTitleBar(*window, {-240, 0}));
        const QRect dragged = c.shownAt.translated(-240, 0);
        EXPECT_TRUE(seenAt(window, dragged));
        // It stays there once the window manager and the window have done all they were going to.
        ASSERT_TRUE(x11.settle());
        settle();
        EXPECT_EQ(x11.frame(std::uint32_t(window->winId())), dragged);
    }
}

}  // namespace
}  // namespace norvex::test
