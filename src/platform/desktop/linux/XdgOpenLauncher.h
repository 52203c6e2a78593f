#pragma once

#include "platform/desktop/BrowserLauncher.h"

#include <QString>

namespace norvex {

// Opens addresses with xdg-open, the desktop's own opener (in a sandbox it asks the portal), with
// its output thrown away: its complaints quote the address. The address counts as opened when
// xdg-open ends well or is still running 10 s later (a browser it runs in its foreground);
// not when it cannot start or ends with a failure (no browser set up). Main thread.
class XdgOpenLauncher final : public BrowserLauncher {
public:
    explicit XdgOpenLauncher(QString program = QStringLiteral("xdg-open"));

    void open(const QUrl& url, std::function<void(bool opened)> done) override;

private:
    QString program_;
};

}  // namespace norvex
