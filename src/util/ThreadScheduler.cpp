#include "util/ThreadScheduler.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cassert>
#include <future>
#include <limits>

namespace norvex {

namespace {

// Qt timers count in an int of milliseconds (about 24.8 days); a longer wait runs as a chain.
constexpr long long kLongestTimerMs = std::numeric_limits<int>::max();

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

using OpenFlag = std::shared_ptr<std::atomic<bool>>;

// On the context's thread: runs `fire` there after `delay` (none when negative), unless the handle
// is cancelled or the scheduler gone first.
void startSingleShot(QObject* context, const OpenFlag& open, const TimerHandle& handle, Millis delay,
                     Qt::TimerType type, std::function<void()> fire)
{
    const long long delayMs = std::max<long long>(0, delay.count());
    const long long stepMs = std::min(delayMs, kLongestTimerMs);
    auto* timer = new QTimer(context);
    timer->setSingleShot(true);
    timer->setTimerType(type);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, context, open, handle, type, restMs = delayMs - stepMs, fire = std::move(fire)]() mutable {
                         // The work may hold the last owner of the context. It goes here, not with
                         // the timer's deferred deletion: the timer is still the context's child
                         // then, and the context's own deletion would delete it a second time.
                         std::function<void()> work = std::move(fire);
                         timer->deleteLater();
                         if (handle.isCancelled() || !*open) return;
                         if (restMs > 0)
                             startSingleShot(context, open, handle, Millis(restMs), type, std::move(work));
                         else
                             work();
                     });
    timer->start(static_cast<int>(stepMs));
}

}  // namespace

ThreadScheduler::ThreadScheduler(QObject* context, std::string name) : context_(context), name_(std::move(name))
{
    dropWorkLeftAtExitOnce();
}

ThreadScheduler::~ThreadScheduler()
{
    *open_ = false;
}

void ThreadScheduler::post(std::function<void()> work)
{
    QObject* context = context_.data();
    if (!context) return;
    QMetaObject::invokeMethod(
        context,
        [open = open_, work = std::move(work)] {
            if (*open) work();
        },
        Qt::QueuedConnection);
}

TimerHandle ThreadScheduler::after(Millis delay, std::function<void()> work)
{
    TimerHandle handle = TimerHandle::make();
    QPointer<QObject> context = context_;
    post([context, open = open_, handle, delay, work = std::move(work)]() mutable {
        if (!context || handle.isCancelled()) return;
        startSingleShot(context.data(), open, handle, delay, delay.count() < 1000 ? Qt::PreciseTimer : Qt::CoarseTimer,
                        std::move(work));
    });
    return handle;
}

TimerHandle ThreadScheduler::every(Millis interval, Millis firstDelay, Millis leeway, std::function<void()> work)
{
    TimerHandle handle = TimerHandle::make();
    QPointer<QObject> context = context_;
    auto shared = std::make_shared<std::function<void()>>(std::move(work));
    post([context, open = open_, handle, interval, firstDelay, leeway, shared]() {
        if (!context || handle.isCancelled()) return;
        QObject* owner = context.data();
        startSingleShot(
            owner, open, handle, firstDelay, timerTypeFor(firstDelay, leeway),
            [owner, open, handle, interval, leeway, shared] {
                auto* repeating = new QTimer(owner);
                repeating->setTimerType(timerTypeFor(interval, leeway));
                QObject::connect(repeating, &QTimer::timeout, repeating, [repeating, open, handle, shared]() mutable {
                    if (handle.isCancelled() || !*open) {
                        repeating->stop();
                        repeating->deleteLater();
                        shared.reset();  // as above: not while the timer is being deleted
                        return;
                    }
                    (*shared)();
                });
                // Longer intervals than a Qt timer holds come at its longest.
                repeating->start(static_cast<int>(std::clamp<long long>(interval.count(), 0, kLongestTimerMs)));
                (*shared)();
            });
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

namespace detail {

void DeleteOnItsThread::operator()(QObject* context) const
{
    if (context->thread() == QThread::currentThread()) {
        delete context;
    } else {
        // Its timers are stopped with it there; work that runs before that sees the scheduler gone.
        context->deleteLater();
    }
}

}  // namespace detail

bool ThreadScheduler::isCurrent() const
{
    QObject* context = context_.data();
    return context && context->thread() == QThread::currentThread();
}

}  // namespace norvex
