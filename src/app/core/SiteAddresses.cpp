/*
 * Builds the site addresses the app opens or calls, each from an origin text with its trailing
 * slashes stripped and a fixed path appended.
 */
#include "app/core/SiteAddresses.h"

#include <QUrl>

namespace norvex {

namespace {

std::string withoutTrailingSlash(std::string origin)
{
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    return origin;
}

}  // namespace

std::string siteHost(const std::string& origin)
{
    const QUrl url(QString::fromStdString(origin));
    if (url.host().isEmpty()) return origin;
    // The authority keeps any port, encoded. An origin without a parsable host is returned
    // unchanged.
    return url.authority(QUrl::FullyEncoded).toStdString();
}

std::string signInPage(const std::string& origin, const std::string& deviceKey)
{
    return withoutTrailingSlash(origin) + "/account.html#device=" + deviceKey;
}

std::string accountCheckAddress(const std::string& origin)
{
    return withoutTrailingSlash(origin) + "/api/device";
}

std::string latestVersionPage(const std::string& origin)
{
    return withoutTrailingSlash(origin) + "/#start";
}

}  // namespace norvex
