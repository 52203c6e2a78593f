#include "app/windows/WindowKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace norvex {

namespace {

// X11's modifier bit of Caps Lock in a key event's state.
constexpr quint32 kLockMask = 1u << 1;

}  // namespace

bool isControlChord(int key, int letter, Qt::KeyboardModifiers modifiers, quint32 nativeModifiers)
{
    return key == letter && (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier && !(nativeModifiers & kLockMask);
}

QuitKey::QuitKey(std::function<void()> quit) : quit_(std::move(quit))
{
    QCoreApplication::instance()->installEventFilter(this);
}

QuitKey::~QuitKey()
{
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

bool QuitKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isControlChord(key->key(), Qt::Key_Q, key->modifiers(), key->nativeModifiers()))
        return QObject::eventFilter(watched, event);
    // Taken before any window sees it; a repeat of a held key would cut the quitting short.
    if (!key->isAutoRepeat()) quit_();
    return true;
}

}  // namespace norvex
