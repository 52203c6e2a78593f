#include "util/ThreadScheduler.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cassert>
#include <future>

namespace norvex {

namespace {

// Coarse timers may be up to 5% late; use them when the caller allows that much.
Qt::TimerType timerTypeFor(Millis interval, Millis leeway)
{
    return leeway.count() * 20 >= interval.count() ? Qt::CoarseTimer : Qt::PreciseTimer;
}

// Work still posted when the application object goes away is dropped by Qt while it holds the
// main thread's event list locked; dropping it can release the last owner of an object whose
// destructor takes that lock again, and the program hangs at exit. Dropping it a step earlier,
// without the lock held, ends the same work safely.
void dropWorkLeftAtExit()
{
    for (int round = 0; round < 8; ++round) QCoreApplication::removePostedEvents(nullptr, 0);
}

void dropWorkLeftAtExitOnce()
{
    static QCoreApplication* registeredFor = nullptr;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || application == registeredFor) return;
    registeredFor = application;
    qAddPostRoutine(dropWorkLeftAtExit);
}

}  // namespace

ThreadScheduler::ThreadScheduler(QObject* context, std::string name) : context_(context), name_(std::move(name))
{
    dropWorkLeftAtExitOnce();
}

ThreadScheduler::~ThreadScheduler() = default;

void ThreadScheduler::post(std::function<void()> work)
{
    QObject* context = context_.data();
    if (!context) return;
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

TimerHandle ThreadScheduler::after(Millis delay, std::function<void()> work)
{
    TimerHandle handle = TimerHandle::make();
    QPointer<QObject> context = context_;
    post([context, handle, delay, work = std::move(work)]() mutable {
        if (!context || handle.isCancelled()) return;
        auto* timer = new QTimer(context.data());
        timer->setSingleShot(true);
        timer->setTimerType(delay.count() < 1000 ? Qt::PreciseTimer : Qt::CoarseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, handle, work = std::move(work)]() {
            timer->deleteLater();
            if (!handle.isCancelled()) work();
        });
        timer->start(static_cast<int>(delay.count()));
    });
    return handle;
}

TimerHandle ThreadScheduler::every(Millis interval, Millis firstDelay, Millis leeway, std::function<void()> work)
{
    TimerHandle handle = TimerHandle::make();
    QPointer<QObject> context = context_;
    auto shared = std::make_shared<std::function<void()>>(std::move(work));
    post([context, handle, interval, firstDelay, leeway, shared]() {
        if (!context || handle.isCancelled()) return;
        auto* repeating = new QTimer(context.data());
        repeating->setTimerType(timerTypeFor(interval, leeway));
        QObject::connect(repeating, &QTimer::timeout, repeating, [repeating, handle, shared]() {
            if (handle.isCancelled()) {
                repeating->stop();
                repeating->deleteLater();
                return;
            }
            (*shared)();
        });
        auto* first = new QTimer(context.data());
        first->setSingleShot(true);
        first->setTimerType(timerTypeFor(firstDelay, leeway));
        QObject::connect(first, &QTimer::timeout, first, [first, repeating, handle, interval, shared]() {
            first->deleteLater();
            if (handle.isCancelled()) {
                repeating->deleteLater();
                return;
            }
            repeating->start(static_cast<int>(interval.count()));
            (*shared)();
        });
        first->start(static_cast<int>(firstDelay.count()));
    });
    return handle;
}

void ThreadScheduler::sync(std::function<void()> work)
{
    assert(!isCurrent() && "sync() called from the scheduler's own thread");
    if (isCurrent()) {
        work();
        return;
    }
    // The completion fires when the posted work has run or has been dropped with its queue, so a
    // waiting caller never hangs on a queue that is shutting down.
    struct Completion {
        std::promise<void> done;
        ~Completion() { done.set_value(); }
    };
    auto completion = std::make_shared<Completion>();
    std::future<void> finished = completion->done.get_future();
    QObject* context = context_.data();
    if (!context) return;
    QMetaObject::invokeMethod(
        context, [completion = std::move(completion), work = std::move(work)]() { work(); }, Qt::QueuedConnection);
    finished.wait();
}

bool ThreadScheduler::isCurrent() const
{
    QObject* context = context_.data();
    return context && context->thread() == QThread::currentThread();
}

}  // namespace norvex
