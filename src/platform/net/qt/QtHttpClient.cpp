#include "platform/net/qt/QtHttpClient.h"

#include "platform/net/qt/QtRequests.h"
#include "util/SerialQueue.h"

#include <QBuffer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace norvex {

QtHttpClient::QtHttpClient(int handshakesPerConnectionCache)
    : queue_(std::make_unique<SerialQueue>("norvex.http")), handshakesPerConnectionCache_(handshakesPerConnectionCache)
{
    // Each manager keeps connections of its own (six per site): polls can hold only theirs.
    queue_->sync([this] {
        shared_ = new QNetworkAccessManager(queue_->context());
        recording_ = new QNetworkAccessManager(queue_->context());
        for (QNetworkAccessManager* manager : {shared_, recording_}) {
            QObject::connect(manager, &QNetworkAccessManager::encrypted, manager, [this] { ++handshakes_; });
        }
    });
}

QtHttpClient::~QtHttpClient()
{
    // The managers are children of the queue's context and go with the queue's thread.
    queue_.reset();
}

void QtHttpClient::send(HttpRequest request, std::function<void(HttpResult)> done)
{
    queue_->post([this, request = std::move(request), done = std::move(done)]() mutable {
        QNetworkRequest qtRequest = qtnet::makeRequest(request.url, request.headers);
        QIODevice* body = nullptr;
        if (request.bodyFile) {
            auto* file = new QFile(QString::fromStdString(*request.bodyFile));
            if (!file->open(QIODevice::ReadOnly)) {
                delete file;
                done(TransportError{"The file to send could not be read.", false});
                return;
            }
            // A file can be read again from its start, so Qt need not keep a copy of what it sent.
            qtRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
            qtRequest.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
            body = file;
        } else if (request.body) {
            auto* buffer = new QBuffer();
            buffer->setData(QByteArray::fromStdString(*request.body));
            body = buffer;
        }
        QNetworkAccessManager* manager = request.lane == HttpLane::recording ? recording_ : shared_;
        QNetworkReply* reply = manager->sendCustomRequest(qtRequest, QByteArray::fromStdString(request.method), body);
        if (body) body->setParent(reply);
        if (request.timeoutWhileIdle)
            qtnet::armIdleTimeout(reply, request.timeout.count());
        else
            qtnet::armDeadline(reply, request.timeout.count());
        std::shared_ptr<qtnet::AnswerBody> answer = qtnet::AnswerBody::read(reply, request.maxAnswerBytes);
        ++underWay_;
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, answer, done = std::move(done)]() {
            reply->deleteLater();
            answered();
            // Qt flags every 4xx and 5xx as an error too, and those are answers.
            if (qtnet::endedWithAnswer(*reply) && !qtnet::answerTooLarge(*reply)) {
                done(HttpResponse{qtnet::statusOf(*reply), answer->take(*reply)});
                return;
            }
            done(qtnet::transportErrorOf(*reply));
        });
    });
}

void QtHttpClient::answered()
{
    --underWay_;
    // Once the reply's signal is over, and only while nothing is under way: letting the
    // connections go ends their requests. Posted to a manager, not through queue_: a reply may
    // finish while the client is being destroyed, when queue_ is already cleared.
    QMetaObject::invokeMethod(
        shared_,
        [this] {
            if (underWay_ > 0 || handshakes_ < handshakesPerConnectionCache_) return;
            handshakes_ = 0;
            shared_->clearConnectionCache();
            recording_->clearConnectionCache();
        },
        Qt::QueuedConnection);
}

}  // namespace norvex
