/*
 * Turns a session page address into its authority, site and token, or into nothing. The host and
 * port are rebuilt into an authority. The site is always formed with https and must be one of
 * ORIGINS. The path must be /r/ followed by a token of exactly 20 characters from a–z and 2–7.
 * Anything after the token is not checked.
 */
#include "site/SessionPage.h"

#include "util/ProcessConstants.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace norvex {

namespace {

std::string authorityOf(const QUrl& url)
{
    QString host = url.host(QUrl::FullyEncoded);
    // A host containing ':' is an IPv6 address and needs brackets before a port can follow.
    if (host.contains(':')) host = "[" + host + "]";
    const int port = url.port(-1);
    const int defaultPort = url.scheme() == "http" ? 80 : url.scheme() == "https" ? 443 : -1;
    if (port != -1 && port != defaultPort) host += ":" + QString::number(port);
    return host.toStdString();
}

}  // namespace

std::optional<SessionPage> readSessionPage(const std::string& page)
{
    const QUrl url(QString::fromStdString(page));
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    SessionPage result;
    result.authority = authorityOf(url);
    result.site = "https://" + result.authority;
    if (std::find(ORIGINS.begin(), ORIGINS.end(), result.site) == ORIGINS.end()) return std::nullopt;

    const QStringList parts = url.path().split('/', Qt::SkipEmptyParts);
    // SkipEmptyParts drops empty components, so "/r//x" still yields r and x; the leading-slash
    // test guards against relative paths.
    if (!url.path().startsWith('/') || parts.size() < 2 || parts[0] != "r") return std::nullopt;
    static const QRegularExpression tokenPattern("^[a-z2-7]{20}$");
    if (!tokenPattern.match(parts[1]).hasMatch()) return std::nullopt;
    result.token = parts[1].toStdString();
    return result;
}

}  // namespace norvex
