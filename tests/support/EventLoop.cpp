#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QTimer>

namespace norvex::test {

bool runEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The tick wakes the loop even when the awaited change happens on another thread.
    QTimer tick;
    tick.start(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return condition();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace norvex::test
