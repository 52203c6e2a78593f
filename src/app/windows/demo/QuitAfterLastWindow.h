#pragma once

#include <QObject>

namespace norvex {

// Ends the application's event loop once a window is closed and none of the application's windows
// is left on screen. The demo's windows are tool windows, which Qt's own rule leaves out, and the
// demo has no tray icon to come back from. Main thread; watches every window while it lives.
class QuitAfterLastWindow final : public QObject {
public:
    QuitAfterLastWindow();
    ~QuitAfterLastWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace norvex
