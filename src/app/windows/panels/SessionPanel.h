#pragma once

#include "app/windows/panels/FloatingPanel.h"

#include <functional>

namespace norvex {

// The session window: titled, closable, resizable. Minimizing it, by the window manager's button or
// by Ctrl+M, asks `onMinimize` and never iconifies it. It is never shorter than its content needs
// at its width (the content's height for that width), nor than its own least height.
class SessionPanel : public FloatingPanel {
public:
    SessionPanel(std::shared_ptr<FloatingWindowHints> hints, std::shared_ptr<Scheduler> scheduler, QWidget* content);

    // Ctrl alone with M, by the rule of isControlChord().
    static bool isMinimizeKey(int key, Qt::KeyboardModifiers modifiers, quint32 nativeModifiers);

    std::function<void()> onMinimize = [] {};

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The window stays out of the task bar's icons: the bubble takes over.
    void minimizeAsked() override { onMinimize(); }

private:
    void holdContentHeight();
};

}  // namespace norvex
