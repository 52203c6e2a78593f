/*
 * Reads other applications' accessibility trees through libatspi, running every library call on
 * AtspiWorker's thread. Each method hands its work to worker_->run with REQUEST_LIMIT and returns
 * an empty answer when run gives up; answers live in shared_ptrs because abandoned work may still
 * finish later. Elements are AtspiElements, each owning one library reference that it releases by
 * posting an unref to the worker. trusted() instead asks the bus directly on its own named
 * connection.
 */
#include "platform/desktop/linux/AtspiAccessibilityTree.h"

#include "platform/desktop/linux/AtspiAccessibilityStatus.h"
#include "platform/desktop/linux/AtspiWorker.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <atspi/atspi.h>

#include <atomic>
#include <chrono>

namespace norvex {

namespace {

// An application may claim any number of children; no search looks at more than this many.
constexpr int MAX_CHILDREN = 4000;

// Holds one reference of the library's object; gives it back on the worker thread.
class AtspiElement final : public AccessibleElement {
public:
    // Takes over the reference the caller obtained; it is released only in the destructor.
    AtspiElement(AtspiAccessible* object, std::weak_ptr<AtspiWorker> worker)
        : object(object), worker_(std::move(worker))
    {
    }
    ~AtspiElement() override
    {
        // Posted so the unref runs on the worker thread like every other library call; the weak
        // pointer keeps an element that outlives the tree from keeping the worker alive.
        if (const auto worker = worker_.lock()) worker->post([object = object] { g_object_unref(object); });
    }

    AtspiAccessible* const object;

private:
    std::weak_ptr<AtspiWorker> worker_;
};

AtspiAccessible* objectOf(const AccessibleRef& element)
{
    // An element from another tree implementation gives nullptr, and the methods then answer
    // empty.
    const auto* atspi = dynamic_cast<const AtspiElement*>(element.get());
    return atspi ? atspi->object : nullptr;
}

// A call's error, freed; true when there was one.
bool failed(GError* error)
{
    // Frees the error itself, so callers only test the result.
    if (!error) return false;
    g_error_free(error);
    return true;
}

using Clock = std::chrono::steady_clock;

// The children of `parent`, until an error or the time is up.
std::vector<AccessibleRef> childrenOf(AtspiAccessible* parent, const std::weak_ptr<AtspiWorker>& worker,
                                      Clock::time_point deadline)
{
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(parent, &error);
    // An error or a count of zero or less yields no children.
    if (failed(error) || count <= 0) return {};
    std::vector<AccessibleRef> children;
    // An application claiming 10000 children yields at most 4000, fewer if the deadline passes
    // first.
    for (int i = 0; i < std::min(count, MAX_CHILDREN) && Clock::now() < deadline; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(parent, i, &error);
        // Stops at the first failure but keeps the children gathered so far.
        if (failed(error) || !child) break;
        children.push_back(std::make_shared<AtspiElement>(child, worker));
    }
    return children;
}

}  // namespace

AtspiAccessibilityTree::AtspiAccessibilityTree()
    : worker_(std::make_shared<AtspiWorker>()),
      busName_(QString("norvex-accessibility-%1").arg(reinterpret_cast<quintptr>(this)))
{
}

AtspiAccessibilityTree::~AtspiAccessibilityTree()
{
    // Drops the named connection that trusted() opened under busName_.
    QDBusConnection::disconnectFromBus(busName_);
}

bool AtspiAccessibilityTree::trusted()
{
    // A connection of our own, so the answer comes from the session bus of our environment.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, busName_);
    if (!bus.isConnected()) return false;
    // A blocking call on the calling thread, bounded by REQUEST_LIMIT (400 ms), not work for the
    // worker.
    return AtspiAccessibilityStatus::saysEnabled(
        bus.call(AtspiAccessibilityStatus::question(), QDBus::Block, static_cast<int>(REQUEST_LIMIT.count())));
}

std::vector<AccessibleRef> AtspiAccessibilityTree::windows(int pid)
{
    // Shared with the work so a late finish after run gave up still writes somewhere valid.
    auto answer = std::make_shared<std::vector<AccessibleRef>>();
    const std::weak_ptr<AtspiWorker> worker = worker_;
    const auto deadline = Clock::now() + REQUEST_LIMIT;
    const bool done = worker_->run(
        [answer, worker, pid, deadline](bool ready) {
            // `ready` is false when the worker could not set up the library.
            if (!ready || pid <= 0) return;
            AtspiAccessible* desktop = atspi_get_desktop(0);
            if (!desktop) return;
            GError* error = nullptr;
            const int count = atspi_accessible_get_child_count(desktop, &error);
            // The scan ends at the deadline or on an error; an application that comes back null is
            // skipped.
            for (int i = 0; !failed(error) && i < count && Clock::now() < deadline; ++i) {
                AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, &error);
                if (!application) continue;
                const guint owner = atspi_accessible_get_process_id(application, &error);
                const bool match = !failed(error) && owner == static_cast<guint>(pid);
                // The matching application's direct children are taken as its windows.
                if (match) *answer = childrenOf(application, worker, deadline);
                // The application's own reference goes back here; each child holds its own.
                g_object_unref(application);
                if (match) break;
            }
            g_object_unref(desktop);
        },
        REQUEST_LIMIT);
    // On timeout the answer is empty even if the work fills it later.
    return done ? *answer : std::vector<AccessibleRef>{};
}

std::optional<std::string> AtspiAccessibilityTree::role(const AccessibleRef& element)
{
    AtspiAccessible* object = objectOf(element);
    if (!object) return std::nullopt;
    auto answer = std::make_shared<std::optional<std::string>>();
    const bool done = worker_->run(
        [answer, element](bool ready) {
            if (!ready) return;
            GError* error = nullptr;
            gchar* name = atspi_accessible_get_role_name(objectOf(element), &error);
            if (!failed(error) && name) *answer = std::string(name);
            g_free(name);
        },
        REQUEST_LIMIT);
    return done ? *answer : std::nullopt;
}

std::optional<ScreenRect> AtspiAccessibilityTree::frame(const AccessibleRef& element)
{
    if (!objectOf(element)) return std::nullopt;
    auto answer = std::make_shared<std::optional<ScreenRect>>();
    const bool done = worker_->run(
        [answer, element](bool ready) {
            if (!ready) return;
            AtspiComponent* component = atspi_accessible_get_component_iface(objectOf(element));
            if (!component) return;
            GError* error = nullptr;
            AtspiRect* extents = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
            // Negative extents count as no frame.
            if (!failed(error) && extents && extents->width >= 0 && extents->height >= 0) {
                *answer = ScreenRect{static_cast<double>(extents->x), static_cast<double>(extents->y),
                                     static_cast<double>(extents->width), static_cast<double>(extents->height)};
            }
            g_free(extents);
            // The component interface is a reference of its own and is released here.
            g_object_unref(component);
        },
        REQUEST_LIMIT);
    return done ? *answer : std::nullopt;
}

std::vector<AccessibleRef> AtspiAccessibilityTree::children(const AccessibleRef& element)
{
    if (!objectOf(element)) return {};
    auto answer = std::make_shared<std::vector<AccessibleRef>>();
    const std::weak_ptr<AtspiWorker> worker = worker_;
    // Taken before run, so time spent waiting in the worker's queue counts against the children's
    // search too.
    const auto deadline = Clock::now() + REQUEST_LIMIT;
    const bool done = worker_->run(
        [answer, element, worker, deadline](bool ready) {
            if (ready) *answer = childrenOf(objectOf(element), worker, deadline);
        },
        REQUEST_LIMIT);
    return done ? *answer : std::vector<AccessibleRef>{};
}

}  // namespace norvex
