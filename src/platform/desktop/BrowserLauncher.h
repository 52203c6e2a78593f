#pragma once

#include <QUrl>

#include <functional>

namespace norvex {

// Hands a web address to the desktop's browser and tells whether one took it. Main thread.
class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;

    // `done` runs once, on the main thread: true when a browser took the address, false when
    // nothing could open it. Nothing of the address is printed or logged: it may carry a key.
    virtual void open(const QUrl& url, std::function<void(bool opened)> done) = 0;
};

}  // namespace norvex
