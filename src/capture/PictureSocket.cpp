/*
 * Keeps one lazily opened WebSocket for sending text messages. send() creates and opens the socket
 * when there is none and queues messages until the open callback flushes them. A failed send or a
 * close from the site drops the socket, clears the queue and starts a retry wait that the owner
 * reads through waiting(). Sockets are dropped only through tasks posted to the queue. close()
 * holds the object alive by a reference to itself until the site answers the close or a 2 s guard
 * fires.
 */
#include "capture/PictureSocket.h"

#include "site/TokenRedaction.h"
#include "util/Log.h"

namespace norvex {

namespace {
constexpr int kNormalClosure = 1000;
constexpr Millis kCloseGuard{2000};
}  // namespace

PictureSocket::PictureSocket(std::string url, std::string token, Dependencies dependencies)
    : url_(std::move(url)), token_(std::move(token)), deps_(std::move(dependencies))
{
}

PictureSocket::~PictureSocket()
{
    closeGuard_.cancel();
    // The socket ends on its own thread.
    if (socket_) deps_.queue->post([socket = std::move(socket_)]() mutable { socket.reset(); });
}

bool PictureSocket::waiting() const
{
    // send() does not consult this; the owner does, and a socket created by send() ends the wait
    // at once.
    return !socket_ && deps_.clock->monotonicNow() < retryAt_;
}

void PictureSocket::send(std::string text)
{
    if (closed_) return;
    if (!socket_) {
        std::weak_ptr<PictureSocket> weak = weak_from_this();
        WebSocketCallbacks callbacks;
        // The socket is not known yet inside make(); the callbacks name it through this slot.
        auto self = std::make_shared<const WebSocket*>(nullptr);
        callbacks.onOpen = [weak, self] {
            if (auto owner = weak.lock()) owner->opened(*self);
        };
        callbacks.onText = [](std::string) {};
        callbacks.onBinary = [](std::string) {};
        callbacks.onClosed = [weak, self](const WebSocketClosed& closed) {
            auto owner = weak.lock();
            if (!owner) return;
            // After close(), the site's answer to the close ends the keep-alive instead of being
            // reported as a loss.
            if (owner->closed_ && owner->keepAlive_) {
                owner->releaseKeepAlive();
                return;
            }
            owner->lost(*self, closed.reason.empty() ? closed.errorDescription : closed.reason);
        };
        socket_ = deps_.sockets->make(std::move(callbacks));
        *self = socket_.get();
        open_ = false;
        socket_->open(url_);
    }
    if (!open_) {
        unsent_.push_back(std::move(text));
        return;
    }
    const WebSocket* socket = socket_.get();
    // The raw pointer is only compared, so a failure reported by a socket that has already been
    // replaced is ignored.
    socket_->sendText(std::move(text), [weak = weak_from_this(), socket](bool sent) {
        auto owner = weak.lock();
        if (sent || !owner || owner->socket_.get() != socket) return;
        // A socket that has ended reports why through its close.
        if (!owner->socket_->isClosed()) owner->lost(socket, "the picture could not be sent");
    });
}

void PictureSocket::opened(const WebSocket* socket)
{
    if (closed_ || socket != socket_.get()) return;
    open_ = true;
    std::deque<std::string> waiting;
    // The queue is swapped out before the flush, so a loss during it, which clears unsent_, cannot
    // disturb this loop.
    waiting.swap(unsent_);
    for (std::string& text : waiting) send(std::move(text));
}

void PictureSocket::lost(const WebSocket* socket, const std::string& reason)
{
    if (closed_ || !socket_ || socket != socket_.get()) return;
    release(std::move(socket_));
    socket_.reset();
    open_ = false;
    unsent_.clear();
    retryAt_ = deps_.clock->monotonicNow() + kRetryDelay;
    // Only the first loss in this object's life is logged; later ones retry silently.
    if (!complained_) {
        complained_ = true;
        // The peer's words may echo the session address.
        log("key screens: the picture socket closed (" + withoutToken(reason, token_) + "); trying again every " +
            std::to_string(kRetryDelay.count() / 1000) + " s. The audio is not affected.");
    }
    // Called last, once the socket is gone and retryAt_ is set, so waiting() already answers true
    // inside it.
    if (onLost) onLost();
}

void PictureSocket::release(std::shared_ptr<WebSocket> socket)
{
    // Never inside the socket's own callback, which may be running right now.
    deps_.queue->post([socket = std::move(socket)]() mutable { socket.reset(); });
}

void PictureSocket::close()
{
    if (closed_) return;
    closed_ = true;
    unsent_.clear();
    if (!socket_) return;
    if (socket_->isClosed()) {
        release(std::move(socket_));
        socket_.reset();
        return;
    }
    // Held until the site answers the close, however early the owner lets go.
    keepAlive_ = shared_from_this();
    socket_->close(kNormalClosure, "");
    // When the site does not answer within 2 s, the guard drops the socket and the keep-alive
    // itself.
    closeGuard_ = deps_.queue->after(kCloseGuard, [weak = weak_from_this()] {
        if (auto owner = weak.lock()) owner->releaseKeepAlive();
    });
}

void PictureSocket::releaseKeepAlive()
{
    closeGuard_.cancel();
    if (socket_) release(std::move(socket_));
    socket_.reset();
    // The last reference is dropped in a posted task, so the object is not destroyed while its own
    // method runs.
    if (keepAlive_) deps_.queue->post([keep = std::move(keepAlive_)] {});
    keepAlive_.reset();
}

}  // namespace norvex
