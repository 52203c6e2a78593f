#include "platform/net/qt/QtRequests.h"

#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace norvex::qtnet {

namespace {
constexpr char kTimedOut[] = "norvexTimedOut";
}

QNetworkRequest makeRequest(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers)
{
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    for (const auto& [name, value] : headers)
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    return request;
}

void armIdleTimeout(QNetworkReply* reply, long long idleMs)
{
    // Our own timer rather than Qt's transfer time-out: Qt reports that one with whatever error the
    // abort caused (a cancellation, or a failed handshake while connecting).
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(static_cast<int>(std::clamp<long long>(idleMs, 0, 0x7fffffff)));
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        reply->setProperty(kTimedOut, true);
        reply->abort();
    });
    auto restart = [timer] { timer->start(); };
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, restart);
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, restart);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, restart);
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start();
}

int statusOf(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

bool errorIsHttpLevel(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError) return true;
    if (error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError) return true;
    if (error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure) return false;
    // From 201 on, Qt names 4xx and 5xx answers (400 is an "invalid operation", 404 "content not
    // found", 500 an "internal server error"); below that the exchange itself broke.
    return static_cast<int>(error) >= 201;
}

TransportError transportErrorOf(const QNetworkReply& reply)
{
    if (reply.property(kTimedOut).toBool() || reply.error() == QNetworkReply::TimeoutError)
        return TransportError{"The request timed out.", true};
    // Qt's texts quote the address, and addresses carry session tokens.
    QString description = reply.errorString();
    for (const QUrl& url : {reply.url(), reply.request().url()}) {
        description.replace(url.toString(QUrl::FullyEncoded), "the site");
        description.replace(url.toString(), "the site");
    }
    return TransportError{description.toStdString(), false};
}

}  // namespace norvex::qtnet
