// Figures of key screens, one per line:
//   grid and offer per 1920 × 1080 picture (goal: under 5 ms);
//   a kept 3200 × 1800 picture to its message, JPEG and Base64 (goal: under 150 ms);
//   the page-area search over a scripted tree of 4000 elements answering at once (goal: within
//   its 2 s budget), and over one whose every request takes 1 ms (it must end at the budget).
#include "capture/KeyScreenMessage.h"
#include "capture/KeyScreenPicker.h"
#include "capture/KeyScreens.h"
#include "capture/PageArea.h"
#include "support/FakeAccessibilityTree.h"
#include "support/TestEnvironment.h"
#include "util/Clock.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <random>

using namespace norvex;
using Steady = std::chrono::steady_clock;

namespace {

// A slide: a light background, a title bar, lines of "text" and a photo-like noisy block.
QImage slide(int width, int height, int seed)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(245, 245, 240));
    QPainter painter(&picture);
    painter.fillRect(0, 0, width, height / 8, QColor(30, 60, 120 + seed % 100));
    std::mt19937 random(seed);
    for (int line = 0; line < 14; ++line) {
        const int y = height / 5 + line * height / 22;
        painter.fillRect(width / 12, y, width / 3 + int(random() % (width / 3)), height / 60, QColor(40, 40, 40));
    }
    QImage photo(width / 3, height / 3, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb((x + int(random() % 40)) % 256, (y + int(random() % 40)) % 256, int(random() % 256));
    }
    painter.drawImage(width * 3 / 5, height / 3, photo);
    return picture;
}

double millisSince(Steady::time_point start)
{
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

class SteppingClock final : public Clock {
public:
    std::chrono::system_clock::time_point wallNow() const override { return {}; }
    std::chrono::steady_clock::time_point monotonicNow() const override { return now; }
    std::chrono::steady_clock::time_point now{};
};

// A browser window whose page lies beyond 4000 elements: the whole bound is searched.
void buildTree(test::FakeAccessibilityTree& tree, const ScreenRect& window)
{
    std::vector<int> sections;
    for (int i = 0; i < 40; ++i) {
        std::vector<int> leaves;
        for (int j = 0; j < 120; ++j) leaves.push_back(tree.add({"paragraph", ScreenRect{0, 0, 10, 10}, {}}));
        if (i == 39) leaves.push_back(tree.add({WEB_DOCUMENT_ROLE, ScreenRect{0, 80, 1440, 820}, {}}));
        sections.push_back(tree.add({"section", std::nullopt, leaves}));
    }
    tree.windowsOfPid[1] = {tree.add({"frame", window, sections})};
}

}  // namespace

int main(int argc, char** argv)
{
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    {
        std::vector<QImage> pictures;
        for (int i = 0; i < 4; ++i) pictures.push_back(slide(1920, 1080, i));
        KeyScreenPicker picker;
        const int rounds = 400;
        int kept = 0;
        const auto start = Steady::now();
        for (int i = 0; i < rounds; ++i) {
            const auto grid = KeyScreens::grid(pictures[(i / 5) % pictures.size()]);
            kept += picker.offer(*grid, 2.0 * i);
        }
        std::printf("grid and offer per 1920x1080 picture: %.2f ms (goal under 5 ms; %d kept)\n",
                    millisSince(start) / rounds, kept);
    }
    {
        const QImage picture = slide(3200, 1800, 7);
        const int rounds = 20;
        size_t bytes = 0;
        const auto start = Steady::now();
        for (int i = 0; i < rounds; ++i) bytes = keyScreenMessage(*keyScreenJpeg(picture)).size();
        std::printf("kept 3200x1800 picture to its message: %.1f ms (goal under 150 ms; %zu KB message)\n",
                    millisSince(start) / rounds, bytes / 1024);
    }
    {
        const ScreenRect window{0, 0, 1440, 900};
        test::FakeAccessibilityTree tree;
        buildTree(tree, window);
        SteppingClock clock;
        auto start = Steady::now();
        const auto found = PageArea::frame(tree, clock, 1, window);
        std::printf(
            "page-area search, 4000 elements answering at once: %.1f ms, %d requests, page %s (budget %lld ms)\n",
            millisSince(start), tree.requestCount(), found ? "found" : "beyond the bound",
            static_cast<long long>(PageArea::kSearchBudget.count()));
        test::FakeAccessibilityTree slow;
        buildTree(slow, window);
        slow.onRequest = [&clock] { clock.now += std::chrono::milliseconds(1); };
        const auto before = clock.now;
        PageArea::frame(slow, clock, 1, window);
        std::printf(
            "page-area search, 1 ms per request: ends after %lld ms of requests (budget %lld ms)\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(clock.now - before).count()),
            static_cast<long long>(PageArea::kSearchBudget.count()));
    }
    return 0;
}
