/*
 * Wraps one shared XdgOpenLauncher in a BrowserOpener; each address goes to it, and only a failed
 * open is logged, without the address, and passed to notOpened.
 */
#include "platform/desktop/linux/SystemBrowser.h"

#include "platform/desktop/linux/XdgOpenLauncher.h"
#include "util/Log.h"

#include <memory>

namespace norvex {

BrowserOpener systemBrowser(std::function<void()> notOpened)
{
    return [launcher = std::make_shared<XdgOpenLauncher>(), notOpened = std::move(notOpened)](const QUrl& url) {
        launcher->open(url, [notOpened](bool opened) {
            if (opened) return;
            log("browser: no browser opened the page");
            if (notOpened) notOpened();
        });
    };
}

}  // namespace norvex
