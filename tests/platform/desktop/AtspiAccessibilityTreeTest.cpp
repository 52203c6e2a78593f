// Another application's accessibility tree over AT-SPI, on a private session bus with the
// accessibility bus on it, and with the desktop's accessibility switched off.
#include "platform/desktop/linux/AtspiAccessibilityTree.h"
#include "support/AccessibilityBus.h"
#include "support/PrivateDisplay.h"
#include "support/PrivateSessionBus.h"
#include "support/TestEnvironment.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <deque>

#include <signal.h>

using namespace norvex;
using namespace norvex::test;

namespace {

class AtspiAccessibilityTreeTest : public ::testing::Test {
protected:
    void start(bool accessibilityOn)
    {
        // The tree reads the session bus of this process's environment, which this sets.
        bus = PrivateSessionBus::start(testHome() + "/bus");
        ASSERT_TRUE(bus);
        accessibility = std::make_unique<AccessibilityBus>(bus->address(), accessibilityOn);
        ASSERT_TRUE(accessibility->ok()) << accessibility->error();
        ASSERT_TRUE(display.ok()) << display.error();
        auto options = TestWindow::on(display.name(), "Meet - abc-defg-hij", {100, 50, 900, 600});
        options.webDocument = QRect(0, 80, 900, 520);
        options.sessionBus = bus->address();
        window = std::make_unique<TestWindow>(options);
        ASSERT_TRUE(window->ok()) << window->error();
        tree = std::make_unique<AtspiAccessibilityTree>();
    }

    // The first element of `role` in breadth-first order below `top`.
    std::optional<ScreenRect> firstFrameOfRole(const AccessibleRef& top, const std::string& wanted)
    {
        std::deque<AccessibleRef> queue{top};
        for (int taken = 0; !queue.empty() && taken < 500; ++taken) {
            const AccessibleRef element = queue.front();
            queue.pop_front();
            if (tree->role(element) == wanted) return tree->frame(element);
            for (auto& child : tree->children(element)) queue.push_back(std::move(child));
        }
        return std::nullopt;
    }

    PrivateDisplay display;
    std::unique_ptr<PrivateSessionBus> bus;
    std::unique_ptr<AccessibilityBus> accessibility;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<AtspiAccessibilityTree> tree;
};

TEST_F(AtspiAccessibilityTreeTest, FindsTheWebDocumentOfAnApplicationsWindow)
{
    start(true);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(tree->trusted());
    std::vector<AccessibleRef> windows;
    ASSERT_TRUE(runEventsUntil([&] { return !(windows = tree->windows(window->pid())).empty(); }))
        << "the application published no window";
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(tree->frame(windows[0]), (ScreenRect{100, 50, 900, 600}));
    EXPECT_EQ(firstFrameOfRole(windows[0], WEB_DOCUMENT_ROLE), (ScreenRect{100, 130, 900, 520}));
    EXPECT_TRUE(tree->windows(window->pid() + 100000).empty());

    // A hanging application answers nothing, and the next request is not held up by it.
    ASSERT_EQ(kill(window->pid(), SIGSTOP), 0);
    EXPECT_TRUE(tree->children(windows[0]).empty());
    EXPECT_EQ(tree->frame(windows[0]), std::nullopt);
    EXPECT_TRUE(tree->trusted());
    kill(window->pid(), SIGCONT);
    EXPECT_TRUE(runEventsUntil([&] { return tree->frame(windows[0]).has_value(); }));
}

TEST_F(AtspiAccessibilityTreeTest, NothingWhenTheDesktopsAccessibilityIsOff)
{
    start(false);
    ASSERT_FALSE(HasFailure());
    EXPECT_FALSE(tree->trusted());
    EXPECT_TRUE(tree->windows(window->pid()).empty());
}

}  // namespace
