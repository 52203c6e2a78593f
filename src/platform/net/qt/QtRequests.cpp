#include "platform/net/qt/QtRequests.h"

#include <QUrl>

namespace norvex::qtnet {

QNetworkRequest makeRequest(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
                            long long idleTimeoutMs)
{
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(static_cast<int>(idleTimeoutMs));
    for (const auto& [name, value] : headers)
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    return request;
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
    const QNetworkReply::NetworkError error = reply.error();
    // A transfer time-out aborts the reply as cancelled; this client never cancels on its own.
    const bool timedOut = error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError;
    if (timedOut) return TransportError{"The request timed out.", true};
    // Qt's texts quote the address, and addresses carry session tokens.
    QString description = reply.errorString();
    for (const QUrl& url : {reply.url(), reply.request().url()}) {
        description.replace(url.toString(QUrl::FullyEncoded), "the site");
        description.replace(url.toString(), "the site");
    }
    return TransportError{description.toStdString(), false};
}

}  // namespace norvex::qtnet
