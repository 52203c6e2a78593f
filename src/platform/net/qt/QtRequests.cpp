#include "platform/net/qt/QtRequests.h"

#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace norvex::qtnet {

namespace {

constexpr char kTimedOut[] = "norvexTimedOut";
constexpr char kTooLarge[] = "norvexTooLarge";

// Our own timer rather than Qt's transfer time-out: Qt reports that one with whatever error the
// abort caused (a cancellation, or a failed handshake while connecting).
QTimer* timeOutTimer(QNetworkReply* reply, long long timeoutMs)
{
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(static_cast<int>(std::clamp<long long>(timeoutMs, 0, 0x7fffffff)));
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        reply->setProperty(kTimedOut, true);
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start();
    return timer;
}

}  // namespace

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
    QTimer* timer = timeOutTimer(reply, idleMs);
    auto restart = [timer] { timer->start(); };
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, restart);
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, restart);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, restart);
}

void armDeadline(QNetworkReply* reply, long long deadlineMs)
{
    timeOutTimer(reply, deadlineMs);
}

void boundAnswer(QNetworkReply* reply, std::size_t maxBytes)
{
    const auto limit = static_cast<qint64>(std::min<std::size_t>(maxBytes, std::numeric_limits<qint64>::max()));
    auto tooLarge = [reply] {
        if (reply->property(kTooLarge).toBool()) return;
        reply->setProperty(kTooLarge, true);
        // Not from inside the reply's own signal, where an abort would make it end twice.
        QTimer::singleShot(0, reply, [reply] { reply->abort(); });
    };
    // What is announced, then what is held: the reply keeps every byte until it is read at the end.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, tooLarge] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > limit) tooLarge();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, limit, tooLarge] {
        if (reply->bytesAvailable() > limit) tooLarge();
    });
}

bool answerTooLarge(const QNetworkReply& reply)
{
    return reply.property(kTooLarge).toBool();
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
    if (answerTooLarge(reply)) return TransportError{"The answer is too large.", false};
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
