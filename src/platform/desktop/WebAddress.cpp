/*
 * Accepts only http or https addresses with a host, and hands those, parsed the same strict way,
 * to the caller's browser opener.
 */
#include "platform/desktop/WebAddress.h"

namespace norvex {

bool isWebAddress(const std::string& address)
{
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

bool openWebAddress(const std::string& address, const BrowserOpener& open)
{
    // An empty opener also yields false.
    if (!isWebAddress(address) || !open) return false;
    open(QUrl(QString::fromStdString(address), QUrl::StrictMode));
    return true;
}

}  // namespace norvex
