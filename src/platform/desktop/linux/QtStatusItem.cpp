#include "platform/desktop/linux/QtStatusItem.h"

#include "platform/desktop/linux/QtMenuBuilder.h"
#include "util/Log.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTextDocument>

namespace norvex {

QtStatusItem::QtStatusItem(QObject* parent) : QObject(parent)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        log("tray: the desktop shows no tray icons; running without a status item");
        return;
    }
    tray_ = std::make_unique<QSystemTrayIcon>();
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (!onClick) return;
        if (reason == QSystemTrayIcon::Context) {
            onClick(true);
        } else if (reason == QSystemTrayIcon::Trigger) {
            onClick(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
        }
    });
}

QtStatusItem::~QtStatusItem()
{
    if (openMenu_) openMenu_->deleteLater();
}

QString QtStatusItem::toolTipText(const StatusLook& look)
{
    const QString title = QString::fromStdString(look.title).trimmed();
    const QString tooltip = QString::fromStdString(look.tooltip);
    // A tooltip that opens with the title ("Paused — …") says it already.
    QString text = title.isEmpty() || tooltip.startsWith(title) ? tooltip : title + "\n" + tooltip;
    // The X tray shows a tooltip that looks like markup as markup; site text must stay text.
    if (Qt::mightBeRichText(text)) text = Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
    return text;
}

void QtStatusItem::show(const StatusLook& look)
{
    if (!tray_) return;
    // A template symbol follows the palette, so a changed palette redraws it too.
    const QColor color = StatusIconPainter::colorOf(look.tint, QGuiApplication::palette());
    if (shown_ && *shown_ == look && shownColor_ == color) return;
    const bool iconChanged = !shown_ || shown_->symbol != look.symbol || shown_->badge != look.badge ||
                             shown_->tint != look.tint || shownColor_ != color;
    if (iconChanged) {
        tray_->setIcon(painter_.icon(look.symbol, color, look.badge));
        ++iconChanges_;
    }
    if (!shown_ || shown_->title != look.title || shown_->tooltip != look.tooltip) tray_->setToolTip(toolTipText(look));
    shown_ = look;
    shownColor_ = color;
    if (!tray_->isVisible()) tray_->show();
}

void QtStatusItem::popUpMenu(const std::vector<MenuEntry>& entries, std::function<void(const MenuEntry&)> chosen)
{
    if (!tray_) return;
    if (openMenu_) openMenu_->close();
    QMenu* menu = buildMenu(entries, std::move(chosen));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    openMenu_ = menu;
    menu->popup(QCursor::pos());
}

}  // namespace norvex
