/*
 * Tests the search for a browser page's frame in a fake accessibility tree, and the cropping of a
 * browser window's picture to that page. PageArea::frame takes the process's window that matches
 * the given frame and walks its elements level by level. It returns the largest element with the
 * web-document role, within limits on element count, depth and time. The second fixture goes
 * through the capturer's pageOnly, which chooses between that frame, fixed insets per browser and
 * no cut at all. It logs a line only when the chosen way changes.
 */
#include "KeyScreensFixture.h"
#include "capture/PageArea.h"

#include <gtest/gtest.h>

using namespace norvex;
using namespace norvex::test;

namespace {

// Monotonic time that moves only when the test moves it, as a slow application would.
class SteppingClock final : public Clock {
public:
    // Only the monotonic time is driven by the tests; the wall time stays at the epoch.
    std::chrono::system_clock::time_point wallNow() const override { return {}; }
    std::chrono::steady_clock::time_point monotonicNow() const override { return now; }
    std::chrono::steady_clock::time_point now{};
};

const ScreenRect kWindow{100, 50, 1440, 900};
// The page starts 88 points below the window's top and fills the rest: 50 + 900 = 138 + 812.
const ScreenRect kPage{100, 138, 1440, 812};
constexpr int kPid = 4242;

struct PageAreaTest : ::testing::Test {
    FakeAccessibilityTree tree;
    SteppingClock clock;

    using Node = FakeAccessibilityTree::Node;
    int node(std::optional<std::string> role, std::optional<ScreenRect> frame = std::nullopt,
             std::vector<int> children = {})
    {
        return tree.add(Node{std::move(role), frame, std::move(children)});
    }
    int page(ScreenRect frame) { return node(WEB_DOCUMENT_ROLE, frame); }
    // A window of the browser with these children.
    int window(std::vector<int> children, ScreenRect frame = kWindow)
    {
        const int id = node("frame", frame, std::move(children));
        tree.windowsOfPid[kPid].push_back(id);
        return id;
    }
    // `count` plain elements, with `pages` put in at the given positions.
    std::vector<int> filler(int count, std::map<int, int> pages = {})
    {
        std::vector<int> children;
        // Positions named in pages receive that page node; every other position gets a new plain
        // section.
        for (int i = 0; i < count; ++i) children.push_back(pages.count(i) ? pages[i] : node("section"));
        return children;
    }
    std::optional<ScreenRect> search() { return PageArea::frame(tree, clock, kPid, kWindow); }
};

TEST_F(PageAreaTest, TheLargestPageOfTheMatchingWindow)
{
    window({page({0, 0, 5000, 5000})}, {0, 0, 800, 600});
    // The first window has the larger page, but its frame is far from kWindow. The second window
    // is off by only a few points and is the match. Its page beats the 300 × 300 one nested in a
    // panel.
    window({node("panel", std::nullopt, {page({100, 60, 300, 300})}), page(kPage)}, {102, 48, 1443, 897});
    EXPECT_EQ(search(), kPage);
}

TEST_F(PageAreaTest, WhichWindowIsSearched)
{
    // The only window counts even at another place; of several, one must match.
    window({page(kPage)}, {500, 500, 640, 480});
    EXPECT_EQ(search(), kPage);
    // Once a second window exists, neither frame matches, so nothing is returned.
    window({page(kPage)}, {0, 0, 640, 480});
    EXPECT_EQ(search(), std::nullopt);
    tree.windowsOfPid.clear();
    EXPECT_EQ(search(), std::nullopt);
}

TEST_F(PageAreaTest, EqualPagesTheFirstFoundWins)
{
    const ScreenRect first{100, 100, 800, 600};
    // The panel's page is as large but one level deeper. The level-by-level walk therefore meets
    // first before it, and a tie keeps the earlier page.
    window({node("panel", std::nullopt, {page({900, 100, 800, 600})}), page(first), page({0, 0, 800, 600})});
    EXPECT_EQ(search(), first);
}

TEST_F(PageAreaTest, TheSearchEndsAt4000ElementsKeepingTheBestSoFar)
{
    const ScreenRect small{100, 100, 400, 300};
    // The window is the first element taken, so its child at index 3998 is the 4000th.
    window(filler(4100, {{10, page(small)}, {3998, page({100, 100, 500, 300})}, {3999, page(kPage)}}));
    // The page at index 3999 would be the 4001st element, so it is never seen. The 500 × 300 page,
    // larger than small, wins.
    EXPECT_EQ(search(), (ScreenRect{100, 100, 500, 300}));
}

TEST_F(PageAreaTest, ElementsAtDepthFourteenAreLookedAtButNotOpened)
{
    for (int depth : {14, 15}) {
        tree.windowsOfPid.clear();
        // A chain under the window (depth 0): the page hangs at `depth`.
        int below = page(kPage);
        // Builds the chain from the page upward: depth 14 puts 13 sections between the window and
        // the page.
        for (int level = depth - 1; level >= 1; --level) below = node("section", std::nullopt, {below});
        window({below});
        // At depth 15 the page's parent sits at depth 14 and is not opened, so nothing is found.
        EXPECT_EQ(search(), depth == 14 ? std::optional(kPage) : std::nullopt) << depth;
    }
}

TEST_F(PageAreaTest, TheWholeSearchEndsAfterTwoSeconds)
{
    const ScreenRect small{100, 100, 400, 300};
    window(filler(3000, {{10, page(small)}, {1500, page(kPage)}}));
    EXPECT_EQ(search(), kPage) << "an application answering at once is searched to the end";

    // 1 ms per request: about 2 requests per element, so element 1500 lies beyond the budget.
    tree.onRequest = [this] { clock.now += std::chrono::milliseconds(1); };
    const auto start = clock.now;
    EXPECT_EQ(search(), small);
    // The search may run past the budget, but the check allows no more than two 1 ms requests
    // beyond it.
    EXPECT_LE(clock.now - start, PageArea::kSearchBudget + std::chrono::milliseconds(2));

    // A hanging application: every request waits its whole time-out.
    tree.onRequest = [this] { clock.now += std::chrono::milliseconds(400); };
    const auto hung = clock.now;
    search();
    // With 400 ms requests, the allowed overrun is two whole requests, 800 ms.
    EXPECT_LE(clock.now - hung, PageArea::kSearchBudget + std::chrono::milliseconds(800));
}

// The crop of a browser window's picture, by each route.
struct PageOnlyTest : KeyScreensFixture, ::testing::Test {
    // The picture is twice the 1440 × 900 window in each direction, so one point is two pixels.
    QImage picture{2880, 1800, QImage::Format_RGB32};
    PageOnlyTest()
    {
        picture.fill(Qt::white);
        // Each test starts with one empty browser window for kPid; pageAt gives it a single page
        // child.
        tree->windowsOfPid[kPid] = {tree->add({"frame", kWindow, {}})};
    }
    void pageAt(ScreenRect frame)
    {
        const int window = tree->windowsOfPid[kPid].front();
        tree->nodes[window].children = {tree->add({WEB_DOCUMENT_ROLE, frame, {}})};
    }
    std::optional<QSize> crop(const std::string& bundle, ScreenRect frame = kWindow)
    {
        // Only the size of the crop is compared; a refused crop becomes nullopt.
        const auto result = screens->pageOnly(picture, {bundle, kPid, frame});
        if (!result) return std::nullopt;
        return result->size();
    }
};

TEST_F(PageOnlyTest, ANativeApplicationIsNeitherCutNorAskedAbout)
{
    EXPECT_EQ(crop("us.zoom.xos"), picture.size());
    // The native client's bundle keeps the whole picture without a single accessibility request.
    EXPECT_EQ(tree->requestCount(), 0);
    // Without a picture there is no result, even for a browser.
    EXPECT_FALSE(screens->pageOnly(std::nullopt, {"com.google.Chrome", kPid, kWindow}));
    EXPECT_EQ(log.added(), "");
}

TEST_F(PageOnlyTest, WithoutAccessibilityTheFixedInsetsCutAndSaySo)
{
    tree->isTrusted = false;
    QImage marked = picture;
    // The marked pixel lands at the crop's origin, so this browser's insets remove 2 pixels on the
    // left and 160 on top. The arithmetic 2880 − 2876 and 1800 − 160 − 1638 leaves 2 pixels for
    // each other side.
    marked.setPixel(2, 160, qRgb(255, 0, 0));
    const auto result = screens->pageOnly(marked, {"com.google.Chrome", kPid, kWindow});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), QSize(2876, 1638));
    EXPECT_EQ(result->pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_NE(log.added().find("key screens: browser window cut to the page by fixed insets (AT-SPI accessibility "
                               "is off: tabs and address bar are cut by fixed sizes)\n"),
              std::string::npos)
        << log.added();
}

TEST_F(PageOnlyTest, RoutesAndTheirLineOncePerChangeOfMethod)
{
    struct Step {
        bool trusted;
        std::optional<ScreenRect> page;
        QSize size;
        std::string line;  // "" when nothing is written
    };
    const std::string prefix = "key screens: browser window cut to the page by ";
    // The page route keeps the full width and cuts (138 − 50) × 2 = 176 pixels on top, leaving 812
    // × 2 = 1624. A 90 × 90 page is refused and falls back to fixed insets. Because accessibility
    // is on, that line has no accessibility note.
    const std::vector<Step> steps{
        {false, std::nullopt, {2876, 1638}, prefix + "fixed insets (AT-SPI accessibility is off"},
        {false, std::nullopt, {2876, 1638}, ""},
        {true, kPage, {2880, 1624}, prefix + "the page's own frame (AT-SPI)\n"},
        {true, kPage, {2880, 1624}, ""},
        {true, ScreenRect{100, 138, 90, 90}, {2876, 1638}, prefix + "fixed insets\n"},
        {true, std::nullopt, {2876, 1638}, ""},
    };
    for (const Step& step : steps) {
        tree->isTrusted = step.trusted;
        if (step.page)
            pageAt(*step.page);
        else
            tree->nodes[tree->windowsOfPid[kPid].front()].children.clear();
        // A new LogTail for each step means each step sees only its own lines; an empty expected
        // line means the method did not change.
        LogTail tail;
        EXPECT_EQ(crop("com.google.Chrome"), step.size);
        if (step.line.empty())
            EXPECT_EQ(tail.added(), "");
        else
            EXPECT_NE(tail.added().find(step.line), std::string::npos) << tail.added();
    }
}

TEST_F(PageOnlyTest, AFullScreenBrowserKeepsItsWholePicture)
{
    tree->isTrusted = false;
    windows->setScreens({{0, 0, 1920, 1080}, {1920, 0, 1440, 900}});
    // The window has exactly the second screen's 1440 × 900 size, so it counts as full screen and
    // nothing is cut.
    EXPECT_EQ(crop("org.mozilla.firefox", {1920, 0, 1440, 900}), picture.size());
    // Only the size counts, wherever the window is; another size is cut.
    EXPECT_EQ(crop("org.mozilla.firefox", {0, 300, 1440, 900}), picture.size());
    // A 1400-wide window matches no screen size, so it gets the fixed insets.
    EXPECT_EQ(crop("org.mozilla.firefox", {100, 50, 1400, 900}), QSize(2876, 1648));
}

}  // namespace
