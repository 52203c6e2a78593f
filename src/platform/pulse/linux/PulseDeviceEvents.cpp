/*
 * Keeps the server's default sink and source names and calls the watcher when either changes or
 * the server goes away. A connection listener drives it: Ready rereads the defaults, Lost forgets
 * them and reports at once, and a server-facility Changed rereads them. Each reread is an
 * asynchronous server-info request whose reply compares and stores the names. An alive_ flag
 * shared with pending requests makes a reply that lands after destruction do nothing.
 */
#include "platform/pulse/linux/PulseDeviceEvents.h"

#include "platform/pulse/linux/PulseConnection.h"

#include <pulse/pulseaudio.h>

namespace norvex {

PulseDeviceEvents::PulseDeviceEvents(std::shared_ptr<PulseConnection> connection) : connection_(std::move(connection))
{
    listenerId_ =
        connection_->addListener([this](PulseConnection::Event event, std::uint32_t facilityAndType, std::uint32_t) {
            switch (event) {
                case PulseConnection::Event::Ready:
                    // After a loss known_ is false, so this reread always counts as a change and
                    // the watcher learns the server is back; on a first Ready nothing is reported.
                    readDefaults(lost_);
                    lost_ = false;
                    break;
                case PulseConnection::Event::Lost:
                    lost_ = true;
                    known_ = false;
                    report();
                    break;
                case PulseConnection::Event::Changed:
                    // Only server-facility events can carry a new default; sink and source events
                    // are ignored here.
                    if ((facilityAndType & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER) {
                        readDefaults(true);
                    }
                    break;
            }
        });
    PulseConnection::Lock lock(*connection_);
    // The listener only fires on later events, so a context that is already ready is read here,
    // without reporting, to fill in the first names.
    if (connection_->context() && pa_context_get_state(connection_->context()) == PA_CONTEXT_READY) {
        readDefaults(false);
    }
}

PulseDeviceEvents::~PulseDeviceEvents()
{
    // Clearing alive_ under the lock orders it against the pulse thread, so a server-info reply
    // arriving after this returns without touching the object.
    PulseConnection::Lock lock(*connection_);
    *alive_ = false;
    connection_->removeListener(listenerId_);
}

void PulseDeviceEvents::watch(std::function<void()> onChange)
{
    PulseConnection::Lock lock(*connection_);
    onChange_ = std::move(onChange);
}

void PulseDeviceEvents::readDefaults(bool reportChange)
{
    struct Request {
        PulseDeviceEvents* self;
        std::shared_ptr<bool> alive;
        bool reportChange;
    };
    auto* request = new Request{this, alive_, reportChange};
    pa_operation* operation = pa_context_get_server_info(
        connection_->context(),
        [](pa_context*, const pa_server_info* info, void* data) {
            auto* request = static_cast<Request*>(data);
            PulseDeviceEvents* self = request->self;
            const bool reportChange = request->reportChange;
            const bool alive = *request->alive;
            delete request;
            if (!info || !alive) return;
            const std::string sink = info->default_sink_name ? info->default_sink_name : "";
            const std::string source = info->default_source_name ? info->default_source_name : "";
            const bool changed = !self->known_ || sink != self->defaultSink_ || source != self->defaultSource_;
            self->defaultSink_ = sink;
            self->defaultSource_ = source;
            self->known_ = true;
            if (changed && reportChange) self->report();
        },
        request);
    if (operation) {
        pa_operation_unref(operation);
    } else {
        // No operation means the callback never runs, so the request is freed here instead.
        delete request;
    }
}

void PulseDeviceEvents::report()
{
    if (onChange_) onChange_();
}

}  // namespace norvex
