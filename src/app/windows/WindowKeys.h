#pragma once

#include <QObject>
#include <Qt>

#include <functional>

namespace norvex {

// Ctrl alone with `letter`: Shift, Alt, Meta or Caps Lock (X11's lock bit in `nativeModifiers`)
// with it leave the key to the window.
bool isControlChord(int key, int letter, Qt::KeyboardModifiers modifiers, quint32 nativeModifiers);

// Ctrl+Q in any window of the application asks `quit`, as the status menu's quit entry does; a
// held key asks once. Watches the application from construction to destruction. Main thread.
class QuitKey : public QObject {
public:
    explicit QuitKey(std::function<void()> quit);
    ~QuitKey() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> quit_;
};

}  // namespace norvex
