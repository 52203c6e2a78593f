/*
 * Swaps the application's style and palette for a test's span, and raises a small window of the
 * test's own so that another window loses focus. The constructor records the current style name
 * and palette before switching, and the destructor restores them only when the switch took.
 */
#include "support/StyleScope.h"

#include "support/TestEnvironment.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace norvex::test {

StyleScope::StyleScope(const QString& styleName)
    : previousStyle_(QApplication::style()->name()), previousPalette_(QApplication::palette())
{
    QStyle* style = QApplication::setStyle(styleName);
    if (!style) {
        reportMissingService("the Qt style " + styleName.toStdString() + " is not installed (adwaita-qt6)");
        return;
    }
    QApplication::setPalette(style->standardPalette());
    loaded_ = true;
}

StyleScope::~StyleScope()
{
    if (!loaded_) return;
    QApplication::setStyle(previousStyle_);
    QApplication::setPalette(previousPalette_);
}

FocusThief::FocusThief() : thief_(std::make_unique<QWidget>())
{
    thief_->setWindowTitle(QStringLiteral("focus"));
    thief_->setGeometry(1100, 700, 60, 40);
}

FocusThief::~FocusThief() = default;

bool FocusThief::takeFrom(QWidget* window)
{
    // Activation belongs to top-level windows, so a child widget is replaced by its window first.
    window = window->window();
    if (!window->isVisible()) window->show();
    thief_->show();
    thief_->raise();
    thief_->activateWindow();
    return runEventsUntil([&] { return thief_->isActiveWindow() && !window->isActiveWindow(); });
}

}  // namespace norvex::test
