/*
 * Implements event streams on QNetworkAccessManager. open() starts a GET with a capped read buffer
 * and an idle timer, then wraps the reply in a StreamConnection that turns its signals into
 * onStatus, onData and onEnd. Each connection tracks whether the status was delivered, whether it
 * was accepted and whether the stream has ended, so data follows an accepted status and onEnd runs
 * once. A shared flag lets every step notice that the owner destroyed the connection inside a
 * callback. A single-shot timer ends the stream as timed out when its lifetime is up.
 */
#include "platform/net/qt/QtEventStreamClient.h"

#include "platform/net/qt/QtRequests.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace norvex {

namespace {

// One streaming reply. It owns itself through the reply: everything goes when the reply goes.
class StreamConnection final : public EventStreamConnection {
public:
    StreamConnection(QNetworkReply* reply, const EventStreamRequest& request, EventStreamCallbacks callbacks)
        : reply_(reply), callbacks_(std::move(callbacks))
    {
        // The reply is the context and cancel() disconnects the reply's signals, so these three
        // stop reaching this object after it.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] { takeStatus(); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { takeData(); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this] { takeEnd(); });
        auto* lifetime = new QTimer(reply);
        lifetime->setSingleShot(true);
        lifetime->setTimerType(Qt::VeryCoarseTimer);
        QObject::connect(lifetime, &QTimer::timeout, reply, [this] {
            finish(TransportError{"The stream reached its longest life.", true});
        });
        // QTimer takes an int of milliseconds, so the lifetime is capped at about 24.8 days; the
        // one-day default fits.
        lifetime->start(static_cast<int>(std::min<long long>(request.lifetime.count(), 0x7fffffff)));
    }

    // Clearing the shared flag tells a callback still on the stack that this object is gone.
    ~StreamConnection() override
    {
        *alive_ = false;
        cancel();
    }

    void cancel() override
    {
        // Set first so takeStatus, takeData and takeEnd return at once for any signal still
        // pending.
        ended_ = true;
        if (QNetworkReply* reply = reply_.data()) {
            reply_.clear();
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            // Deleting a running reply aborts it; aborting here, inside one of its own signals,
            // would make it report its end twice.
            reply->deleteLater();
        }
    }

private:
    void takeStatus()
    {
        if (statusSeen_ || ended_ || !reply_) return;
        // metaDataChanged also fires for redirects that Qt follows; wait for the final answer.
        if (reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid() && !reply_->isFinished()) return;
        // Marked before onStatus runs, so takeData and takeEnd, which call in here when no status
        // was seen, cannot deliver it twice.
        statusSeen_ = true;
        const int status = qtnet::statusOf(*reply_);
        // The owner may drop this connection from inside any callback.
        const std::shared_ptr<bool> alive = alive_;
        const bool accepted = callbacks_.onStatus ? callbacks_.onStatus(status) : true;
        // If the owner dropped the connection inside onStatus, no member may be touched.
        if (!*alive) return;
        accepted_ = accepted;
        // A refusal ends through onEnd with a cancellation, unless onStatus cancelled itself.
        if (!accepted_ && !ended_) finish(TransportError{"cancelled", false});
    }

    void takeData()
    {
        if (ended_ || !reply_) return;
        const std::shared_ptr<bool> alive = alive_;
        // Data can arrive before metaDataChanged delivered a status; the status then goes first.
        if (!statusSeen_) takeStatus();
        // Bytes of a refused answer are left unread.
        if (!*alive || ended_ || !accepted_) return;
        const QByteArray bytes = reply_->readAll();
        if (!bytes.isEmpty() && callbacks_.onData) callbacks_.onData(std::string_view(bytes.constData(), bytes.size()));
    }

    void takeEnd()
    {
        if (ended_ || !reply_) return;
        const std::shared_ptr<bool> alive = alive_;
        // An HTTP status not yet delivered is reported before the end. With no status, onStatus is
        // skipped and only onEnd runs.
        if (!statusSeen_ && qtnet::statusOf(*reply_) > 0) takeStatus();
        if (!*alive || ended_) return;
        // Drains what remains in the buffer before reporting the end.
        if (accepted_) takeData();
        if (!*alive || ended_) return;
        if (reply_->error() == QNetworkReply::NoError)
            finish(std::nullopt);
        else
            finish(qtnet::transportErrorOf(*reply_));
    }

    void finish(std::optional<TransportError> error)
    {
        // Moved to a local so onEnd runs once and stays callable even if it destroys this
        // connection.
        auto onEnd = std::move(callbacks_.onEnd);
        cancel();
        // Runs after the connection is detached; it may destroy this object, so nothing follows
        // it.
        if (onEnd) onEnd(std::move(error));
    }

    QPointer<QNetworkReply> reply_;
    EventStreamCallbacks callbacks_;
    bool statusSeen_ = false;
    bool accepted_ = false;
    bool ended_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

QtEventStreamClient::QtEventStreamClient() : manager_(std::make_unique<QNetworkAccessManager>()) {}

QtEventStreamClient::~QtEventStreamClient() = default;

std::unique_ptr<EventStreamConnection> QtEventStreamClient::open(EventStreamRequest request,
                                                                 EventStreamCallbacks callbacks)
{
    QNetworkRequest qtRequest = qtnet::makeRequest(request.url, request.headers);
    QNetworkReply* reply = manager_->get(qtRequest);
    // The buffer cap and idle timer are set before the event loop can deliver any signal of the
    // reply.
    qtnet::limitReadBuffer(reply);
    qtnet::armIdleTimeout(reply, request.idleTimeout.count());
    return std::make_unique<StreamConnection>(reply, request, std::move(callbacks));
}

}  // namespace norvex
