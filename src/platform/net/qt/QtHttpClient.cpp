#include "platform/net/qt/QtHttpClient.h"

#include "platform/net/qt/QtRequests.h"
#include "util/SerialQueue.h"

#include <QBuffer>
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
        QBuffer* body = nullptr;
        if (request.body) {
            body = new QBuffer();
            body->setData(QByteArray::fromStdString(*request.body));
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
