#include "platform/net/qt/QtRequests.h"

#include "util/ShortText.h"

#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace norvex::qtnet {

namespace {

constexpr char kTimedOut[] = "norvexTimedOut";
constexpr char kTooLarge[] = "norvexTooLarge";
// What Qt may take of a body ahead of what has been read: a few TLS records.
constexpr qint64 kReadBufferBytes = 256 * 1024;

// The error with which Qt ends the reply of an answer with this status (400 or more).
QNetworkReply::NetworkError errorQtGivesFor(int status)
{
    switch (status) {
        case 400:
        case 418:
            return QNetworkReply::ProtocolInvalidOperationError;
        case 401:
            return QNetworkReply::AuthenticationRequiredError;
        case 403:
            return QNetworkReply::ContentAccessDenied;
        case 404:
            return QNetworkReply::ContentNotFoundError;
        case 405:
            return QNetworkReply::ContentOperationNotPermittedError;
        case 407:
            return QNetworkReply::ProxyAuthenticationRequiredError;
        case 409:
            return QNetworkReply::ContentConflictError;
        case 410:
            return QNetworkReply::ContentGoneError;
        case 500:
            return QNetworkReply::InternalServerError;
        case 501:
            return QNetworkReply::OperationNotImplementedError;
        case 503:
            return QNetworkReply::ServiceUnavailableError;
        default:
            return status > 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
    }
}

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

void limitReadBuffer(QNetworkReply* reply)
{
    reply->setReadBufferSize(kReadBufferBytes);
}

std::shared_ptr<AnswerBody> AnswerBody::read(QNetworkReply* reply, std::size_t maxBytes)
{
    std::shared_ptr<AnswerBody> body(new AnswerBody(maxBytes));
    limitReadBuffer(reply);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, body] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toULongLong() > body->maxBytes_) body->tooLarge(*reply);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body] { body->readAvailable(*reply); });
    return body;
}

std::string AnswerBody::take(QNetworkReply& reply)
{
    readAvailable(reply);
    return std::move(bytes_);
}

void AnswerBody::readAvailable(QNetworkReply& reply)
{
    // Nothing more is read once too large: the read buffer then keeps Qt from taking more.
    if (answerTooLarge(reply)) return;
    const qint64 available = reply.bytesAvailable();
    if (available <= 0) return;
    if (bytes_.size() + static_cast<std::size_t>(available) > maxBytes_) {
        tooLarge(reply);
        return;
    }
    const std::size_t had = bytes_.size();
    bytes_.resize(had + static_cast<std::size_t>(available));
    const qint64 read = reply.read(bytes_.data() + had, available);
    bytes_.resize(had + static_cast<std::size_t>(std::max<qint64>(read, 0)));
}

void AnswerBody::tooLarge(QNetworkReply& reply)
{
    if (answerTooLarge(reply)) return;
    reply.setProperty(kTooLarge, true);
    std::string().swap(bytes_);
    // Posted rather than timed, so that a busy stream of data cannot put it off; and not from inside
    // the reply's own signal, where an abort would make it end twice.
    QMetaObject::invokeMethod(
        &reply, [reply = &reply] { reply->abort(); }, Qt::QueuedConnection);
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

bool endedWithAnswer(const QNetworkReply& reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError) return true;
    const int status = statusOf(reply);
    if (status >= 300 && status < 400)
        return error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError;
    return status >= 400 && error == errorQtGivesFor(status);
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
    // Qt's texts may quote the site (a reason phrase, a certificate's names).
    return TransportError{shortText(description.toStdString()), false};
}

}  // namespace norvex::qtnet
