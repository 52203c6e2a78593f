// The page-area search over AT-SPI on a window of 4000 elements whose page lies beyond them,
// so the search runs to one of its bounds (goal: within its 2 s budget). Starts a private X server
// and session bus with the accessibility bus, and the window as a copy of itself.
#include "capture/PageArea.h"
#include "platform/desktop/linux/AtspiAccessibilityTree.h"
#include "platform/x11/linux/XcbWindowServer.h"
#include "support/AccessibilityBus.h"
#include "support/PrivateDisplay.h"
#include "support/PrivateSessionBus.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>

using namespace norvex;

namespace {

constexpr int kSections = 40;
constexpr int kLabelsPerSection = 100;

QAccessibleInterface* webDocument(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType() || object->objectName() != "web-document") return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::WebDocument, "page");
}

// The child: a window of 40 sections of 100 labels, the page in the last section.
int showWindow(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QAccessible::installFactory(webDocument);
    QWidget window;
    auto* layout = new QGridLayout(&window);
    for (int s = 0; s < kSections; ++s) {
        auto* section = new QGroupBox(QString("Section %1").arg(s), &window);
        auto* inner = new QVBoxLayout(section);
        inner->setSpacing(0);
        for (int l = 0; l < kLabelsPerSection; ++l) inner->addWidget(new QLabel(QString::number(l), section));
        if (s == kSections - 1) {
            auto* page = new QWidget(section);
            page->setObjectName("web-document");
            page->setMinimumSize(20, 20);
            inner->addWidget(page);
        }
        layout->addWidget(section, s / 10, s % 10);
    }
    window.setWindowTitle("Meet - page area");
    window.setGeometry(0, 0, 1800, 1000);
    window.show();
    std::cout << "ready" << std::endl;
    return application.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--window") == 0) return showWindow(argc, argv);
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    QCoreApplication application(argc, argv);
    test::PrivateDisplay display(test::PrivateDisplay::Options{1920, 1080, false});
    const std::string& folder = test::testHome();
    // Points this process's session bus at it, which the accessibility tree reads.
    const auto bus = test::PrivateSessionBus::start(folder);
    if (!display.ok() || !bus) {
        std::fprintf(stderr, "page-area bench: no X server or session bus %s\n", display.error().c_str());
        return 1;
    }
    test::AccessibilityBus accessibility(bus->address(), true);
    if (!accessibility.ok()) {
        std::fprintf(stderr, "page-area bench: %s\n", accessibility.error().c_str());
        return 1;
    }
    QProcess window;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(display.name()));
    environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(bus->address()));
    window.setProcessEnvironment(environment);
    window.start(QCoreApplication::applicationFilePath(), {"--window"});
    if (!test::runEventsUntil([&] { return window.readAllStandardOutput().contains("ready"); })) return 1;

    AtspiAccessibilityTree tree;
    XcbWindowServer windows(display.name());
    const int pid = static_cast<int>(window.processId());
    std::optional<ScreenRect> frame;
    test::runEventsUntil([&] {
        for (const WindowInfo& info : windows.windows())
            if (info.ownerPid == pid) frame = info.frame;
        return frame && !tree.windows(pid).empty();
    });
    if (!frame) return 1;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const auto found = PageArea::frame(tree, SystemClock::instance(), pid, *frame);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("page-area search over AT-SPI, %d elements before the page: %.0f ms, page %s (budget %lld ms)\n",
                    kSections * (kLabelsPerSection + 1), ms, found ? "found" : "not reached",
                    static_cast<long long>(PageArea::kSearchBudget.count()));
    }
    // For comparison: the same walk bounded by the element count alone.
    {
        const auto start = std::chrono::steady_clock::now();
        std::deque<std::pair<AccessibleRef, int>> queue;
        for (const AccessibleRef& top : tree.windows(pid)) queue.emplace_back(top, 0);
        int taken = 0;
        for (; !queue.empty() && taken < PageArea::kMostElements; ++taken) {
            const auto [element, depth] = queue.front();
            queue.pop_front();
            if (tree.role(element) == WEB_DOCUMENT_ROLE) tree.frame(element);
            if (depth <= PageArea::kDeepestExpanded)
                for (AccessibleRef& child : tree.children(element)) queue.emplace_back(std::move(child), depth + 1);
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("the same walk without the time bound: %d elements in %.0f ms\n", taken, ms);
    }
    window.kill();
    window.waitForFinished();
    return 0;
}
