#include "platform/net/qt/QtHttpClient.h"

#include "platform/net/qt/QtRequests.h"
#include "util/SerialQueue.h"

#include <QBuffer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace norvex {

QtHttpClient::QtHttpClient() : queue_(std::make_unique<SerialQueue>("norvex.http"))
{
    queue_->sync([this] { manager_ = new QNetworkAccessManager(queue_->context()); });
}

QtHttpClient::~QtHttpClient()
{
    // The manager is a child of the queue's context and goes with the queue's thread.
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
        QNetworkReply* reply = manager_->sendCustomRequest(qtRequest, QByteArray::fromStdString(request.method), body);
        if (body) body->setParent(reply);
        qtnet::armIdleTimeout(reply, request.timeout.count());
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)]() {
            reply->deleteLater();
            // The status comes first: Qt flags every 4xx and 5xx as an error, and those are answers.
            const int status = qtnet::statusOf(*reply);
            if (reply->error() == QNetworkReply::NoError || (status > 0 && qtnet::errorIsHttpLevel(reply->error()))) {
                done(HttpResponse{status, reply->readAll().toStdString()});
                return;
            }
            done(qtnet::transportErrorOf(*reply));
        });
    });
}

}  // namespace norvex
