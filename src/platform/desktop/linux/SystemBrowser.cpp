#include "platform/desktop/linux/SystemBrowser.h"

#include <QDesktopServices>

namespace norvex {

BrowserOpener systemBrowser()
{
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

}  // namespace norvex
