/*
 * Shows the app's status as a tray icon. The constructor picks the kind of tray once. It uses a
 * StatusNotifierItem host if one is registered, else the X tray, else it watches D-Bus and makes
 * the icon when a host appears. show() stores the wanted look, and draw() hands the tray only what
 * differs from what it showed last; a colour scheme change also triggers a redraw. setMenu()
 * updates the exported menu in place, while popUpMenu() builds a separate menu at the cursor.
 */
#include "platform/desktop/linux/QtStatusItem.h"

#include "platform/desktop/linux/QtMenuBuilder.h"
#include "platform/desktop/linux/XEmbedTray.h"
#include "util/Log.h"

#include <QCursor>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTextDocument>

namespace norvex {

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kHostRegistered = QStringLiteral("IsStatusNotifierHostRegistered");
// Asked once at start, before anything is shown.
constexpr int kHostAnswerLimitMs = 2000;

// A Properties.Get of IsStatusNotifierHostRegistered, whose reply is a variant holding a bool.
QDBusMessage hostQuestion()
{
    QDBusMessage question =
        QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, "org.freedesktop.DBus.Properties", "Get");
    question << kWatcherService << kHostRegistered;
    return question;
}

bool saysHostRegistered(const QDBusMessage& reply)
{
    // An error, a timeout or an empty reply all count as no host.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

}  // namespace

QtStatusItem::QtStatusItem(std::shared_ptr<ColorSchemeSettings> scheme, QDBusConnection bus, QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      scheme_(std::move(scheme)),
      forwardChoice_(std::make_shared<const std::function<void(const MenuEntry&)>>([this](const MenuEntry& entry) {
          // Once the tray's call is answered: the choice may change this very menu.
          QMetaObject::invokeMethod(
              this,
              [this, entry] {
                  // menuChosen_ is read when the queued call runs, so the callback from the latest
                  // setMenu() gets the choice.
                  if (menuChosen_) menuChosen_(entry);
              },
              Qt::QueuedConnection);
      }))
{
    // Only a redraw is needed: draw() reads the new scheme through scheme() and compares the
    // colours it gives.
    if (scheme_) connect(scheme_.get(), &ColorSchemeSettings::colorSchemeChanged, this, [this] { draw(); });
    // Qt picks the StatusNotifierItem or the X tray once per process, at the first tray icon, from
    // whether a host is registered; so no icon is made before a tray runs.
    if (bus_.isConnected() && saysHostRegistered(bus_.call(hostQuestion(), QDBus::Block, kHostAnswerLimitMs))) {
        // The blocking question, at most kHostAnswerLimitMs long, said a host is there, so the
        // menu is exported for the host to draw.
        makeTray(true);
    } else if (xembedTrayRunning()) {
        // With the X tray no menu is exported; a right click reaches onClick instead.
        makeTray(false);
    } else {
        log("tray: the desktop shows no tray icons yet; the status item appears when a tray starts");
        // No icon yet, so present() stays false until hostRegistered() makes one.
        watchForHost();
    }
}

QtStatusItem::~QtStatusItem()
{
    // The popped-up menu belongs to neither tray_ nor menu_, so it is released here.
    if (openMenu_) openMenu_->deleteLater();
    // The icon lets go of its menu first.
    tray_.reset();
}

void QtStatusItem::watchForHost()
{
    // Without a bus there is nothing to watch, and the item never appears.
    if (!bus_.isConnected()) return;
    auto* watcher = new QDBusServiceWatcher(kWatcherService, bus_, QDBusServiceWatcher::WatchForRegistration, this);
    // A newly registered watcher is only asked about a host, because the watcher alone is not one.
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &QtStatusItem::askWatcher);
    // A watcher may come before its host.
    bus_.connect(kWatcherService, kWatcherPath, kWatcherService, QStringLiteral("StatusNotifierHostRegistered"), this,
                 SLOT(hostRegistered()));
}

void QtStatusItem::askWatcher()
{
    // Asynchronous, unlike the question at start, so nothing blocks after startup.
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(hostQuestion()), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] {
        call->deleteLater();
        if (saysHostRegistered(call->reply())) hostRegistered();
    });
}

void QtStatusItem::hostRegistered()
{
    // The signal and askWatcher() can both report the same host; only the first report makes the
    // icon.
    if (tray_) return;
    log("tray: a tray started; the status item shows now");
    makeTray(true);
}

void QtStatusItem::makeTray(bool exportsMenu)
{
    tray_ = std::make_unique<QSystemTrayIcon>();
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A right click (Context) passes true, and a left click (Trigger) passes whether Ctrl is
        // held; other reasons are ignored.
        if (!onClick) return;
        if (reason == QSystemTrayIcon::Context) {
            onClick(true);
        } else if (reason == QSystemTrayIcon::Trigger) {
            onClick(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
        }
    });
    // The X tray hands its right click to the item, which pops the menu up itself.
    if (exportsMenu) {
        menu_ = std::make_unique<QMenu>();
        connect(menu_.get(), &QMenu::aboutToShow, this, [this] {
            if (onMenuOpening) onMenuOpening();
        });
        // Fills the new menu with entries that setMenu() may have stored before any tray existed.
        updateMenu(menu_.get(), menuEntries_, forwardChoice_, MenuDrawnBy::tray);
        tray_->setContextMenu(menu_.get());
    }
    // Shows a look that show() stored earlier, if there is one.
    draw();
}

QString QtStatusItem::toolTipText(const StatusLook& look)
{
    // Title "Paused" with tooltip "Paused — 3 min" gives only the tooltip; title "Playing" with
    // tooltip "Song" gives "Playing\nSong".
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
    look_ = look;
    draw();
}

void QtStatusItem::draw()
{
    // Before a tray exists, or before the first show(), the look is only stored.
    if (!tray_ || !look_) return;
    const StatusLook& look = *look_;
    const GlyphColors colors = StatusIconPainter::colorsOf(look.tint, scheme());
    // The same look in the same colours hands nothing to the tray, so iconChanges_ stays the same.
    if (shown_ && *shown_ == look && shownColors_ == colors) return;
    // Only symbol, badge, tint or colours change the icon; a new title alone only resets the
    // tooltip.
    const bool iconChanged = !shown_ || shown_->symbol != look.symbol || shown_->badge != look.badge ||
                             shown_->tint != look.tint || shownColors_ != colors;
    if (iconChanged) {
        tray_->setIcon(painter_.icon(look.symbol, colors, look.badge));
        ++iconChanges_;
    }
    if (!shown_ || shown_->title != look.title || shown_->tooltip != look.tooltip) tray_->setToolTip(toolTipText(look));
    shown_ = look;
    shownColors_ = colors;
    // The first draw shows the icon; later draws only change it.
    if (!tray_->isVisible()) tray_->show();
}

void QtStatusItem::setMenu(const std::vector<MenuEntry>& entries, std::function<void(const MenuEntry&)> chosen)
{
    // The callback is replaced even when the entries are equal.
    menuChosen_ = std::move(chosen);
    if (entries == menuEntries_) return;
    menuEntries_ = entries;
    // Without an exported menu (X tray, or no tray yet) the entries are kept for makeTray().
    if (menu_) updateMenu(menu_.get(), menuEntries_, forwardChoice_, MenuDrawnBy::tray);
}

void QtStatusItem::popUpMenu(const std::vector<MenuEntry>& entries, std::function<void(const MenuEntry&)> chosen)
{
    if (!tray_) return;
    // One popped-up menu at a time: closing one deletes it through WA_DeleteOnClose, and the
    // QPointer openMenu_ then clears.
    if (openMenu_) openMenu_->close();
    QMenu* menu = buildMenu(entries, std::move(chosen));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    openMenu_ = menu;
    menu->popup(QCursor::pos());
}

}  // namespace norvex
