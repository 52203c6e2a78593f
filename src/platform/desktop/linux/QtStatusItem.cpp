#include "platform/desktop/linux/QtStatusItem.h"

#include "platform/desktop/linux/QtMenuBuilder.h"
#include "util/Log.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTextDocument>

namespace norvex {

QtStatusItem::QtStatusItem(std::shared_ptr<ColorSchemeSettings> scheme, QObject* parent)
    : QObject(parent), scheme_(std::move(scheme))
{
    if (scheme_) connect(scheme_.get(), &ColorSchemeSettings::colorSchemeChanged, this, [this] { draw(); });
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
    QString text = title.isEmpty() ? tooltip : title + "\n" + tooltip;
    // The X tray shows a tooltip that looks like markup as markup; site text must stay text.
    if (Qt::mightBeRichText(text)) text = Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
    return text;
}

void QtStatusItem::show(const StatusLook& look)
{
    look_ = look;
    draw();
}

void QtStatusItem::draw()
{
    if (!tray_ || !look_) return;
    const StatusLook& look = *look_;
    const GlyphColors colors = StatusIconPainter::colorsOf(look.tint, scheme());
    if (shown_ && *shown_ == look && shownColors_ == colors) return;
    const bool iconChanged = !shown_ || shown_->symbol != look.symbol || shown_->badge != look.badge ||
                             shown_->tint != look.tint || shownColors_ != colors;
    if (iconChanged) {
        tray_->setIcon(painter_.icon(look.symbol, colors, look.badge));
        ++iconChanges_;
    }
    if (!shown_ || shown_->title != look.title || shown_->tooltip != look.tooltip) tray_->setToolTip(toolTipText(look));
    shown_ = look;
    shownColors_ = colors;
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
