/*
 * Opens an address only when it parses strictly as an http or https URL with a host, using the
 * given opener, so the check can run without the desktop browser.
 */
#include "assistant/WebAddress.h"

#include <QDesktopServices>

namespace norvex {

BrowserOpener systemBrowser()
{
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

bool openWebAddress(const std::string& address, const BrowserOpener& open)
{
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const bool web = url.isValid() && !url.host().isEmpty() &&
                     (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    if (!web || !open) return false;
    open(url);
    return true;
}

}  // namespace norvex
