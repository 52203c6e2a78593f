#include "platform/desktop/linux/AtspiWorker.h"

#include <atspi/atspi.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace norvex {

namespace {

// Each method call to another application gives up after this long; the callers' own bound is
// the same, so a hanging application delays at most the request that met it.
constexpr int CALL_TIMEOUT_MS = 400;

}  // namespace

struct AtspiWorker::Loop {
    GMainContext* context = g_main_context_new();
    GMainLoop* mainLoop = g_main_loop_new(context, FALSE);
    std::thread thread;
    // Set up on first use, on the worker thread.
    bool triedSetup = false;
    bool ready = false;

    ~Loop()
    {
        g_main_loop_unref(mainLoop);
        g_main_context_unref(context);
    }

    bool setUp()
    {
        if (triedSetup) return ready;
        triedSetup = true;
        // Without a session bus the library would start one of its own, which outlives us.
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!bus || !*bus) return false;
        if (atspi_init() > 1) return false;
        atspi_set_main_context(context);
        atspi_set_timeout(CALL_TIMEOUT_MS, CALL_TIMEOUT_MS);
        ready = true;
        return true;
    }

    void invoke(std::function<void()> work)
    {
        auto* task = new std::function<void()>(std::move(work));
        GSource* source = g_idle_source_new();
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        g_source_attach(source, context);
        g_source_unref(source);
    }
};

AtspiWorker::AtspiWorker() : loop_(std::make_shared<Loop>())
{
    Loop* loop = loop_.get();
    loop->thread = std::thread([loop] {
        pthread_setname_np(pthread_self(), "norvex.a11y");
        g_main_context_push_thread_default(loop->context);
        g_main_loop_run(loop->mainLoop);
        g_main_context_pop_thread_default(loop->context);
    });
}

AtspiWorker::~AtspiWorker()
{
    Loop* loop = loop_.get();
    loop->invoke([loop] { g_main_loop_quit(loop->mainLoop); });
    // Released from a task of its own: the loop ends after that task.
    if (loop->thread.get_id() == std::this_thread::get_id()) {
        loop->thread.detach();
    } else {
        loop->thread.join();
    }
}

bool AtspiWorker::run(std::function<void(bool ready)> work, Millis limit)
{
    struct Waiting {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
        bool abandoned = false;
    };
    auto waiting = std::make_shared<Waiting>();
    Loop* loop = loop_.get();
    loop->invoke([loop, waiting, work = std::move(work)] {
        {
            std::lock_guard lock(waiting->mutex);
            if (waiting->abandoned) return;
        }
        work(loop->setUp());
        std::lock_guard lock(waiting->mutex);
        waiting->done = true;
        waiting->changed.notify_all();
    });
    std::unique_lock lock(waiting->mutex);
    if (waiting->changed.wait_for(lock, limit, [&] { return waiting->done; })) return true;
    waiting->abandoned = true;
    return false;
}

void AtspiWorker::post(std::function<void()> work)
{
    loop_->invoke(std::move(work));
}

}  // namespace norvex
