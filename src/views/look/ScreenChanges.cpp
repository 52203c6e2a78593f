/*
 * Hooks one callback to every screen change: each screen's geometry and free area, and screens
 * added, removed or made primary. Every connection has `context` as its receiver, so all of them
 * end when it is destroyed.
 */
#include "views/look/ScreenChanges.h"

#include <QGuiApplication>
#include <QScreen>

namespace norvex {

void onScreensChanged(QObject* context, std::function<void()> changed)
{
    const auto watch = [context, changed](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, context, changed);
        QObject::connect(screen, &QScreen::availableGeometryChanged, context, changed);
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    auto* application = qobject_cast<QGuiApplication*>(QGuiApplication::instance());
    if (!application) return;
    // A new screen gets its own two connections before `changed` runs, so its later resizes are
    // reported too.
    QObject::connect(application, &QGuiApplication::screenAdded, context, [watch, changed](QScreen* screen) {
        watch(screen);
        changed();
    });
    QObject::connect(application, &QGuiApplication::screenRemoved, context, changed);
    QObject::connect(application, &QGuiApplication::primaryScreenChanged, context, changed);
}

}  // namespace norvex
