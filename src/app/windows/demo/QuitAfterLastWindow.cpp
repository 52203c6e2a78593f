#include "app/windows/demo/QuitAfterLastWindow.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace norvex {

QuitAfterLastWindow::QuitAfterLastWindow()
{
    QCoreApplication::instance()->installEventFilter(this);
}

QuitAfterLastWindow::~QuitAfterLastWindow()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool QuitAfterLastWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        // Once the close has run: a window may refuse it, or show another in its place.
        QTimer::singleShot(0, this, [] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            if (std::none_of(windows.begin(), windows.end(), [](const QWidget* window) { return window->isVisible(); }))
                QCoreApplication::quit();
        });
    }
    return false;
}

}  // namespace norvex
