#pragma once

#include "platform/desktop/ColorSchemeSettings.h"
#include "platform/desktop/StatusItem.h"
#include "platform/desktop/linux/StatusIconPainter.h"

#include <QDBusConnection>
#include <QMenu>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace norvex {

// The status item as a tray icon: a StatusNotifierItem where the desktop has a host for one (the
// host draws the menu of setMenu(), which Qt exports over D-Bus), else an icon in the X tray. A
// host that starts later is followed and gets the item then. The title becomes the tooltip's first
// line; a countdown is also a badge on the icon; plain symbols follow `scheme` (none: no scheme).
// Main thread; needs the QApplication.
class QtStatusItem final : public QObject, public StatusItem {
    Q_OBJECT
public:
    explicit QtStatusItem(std::shared_ptr<ColorSchemeSettings> scheme = nullptr,
                          QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~QtStatusItem() override;

    bool present() const override { return tray_ != nullptr; }
    void show(const StatusLook& look) override;
    void setMenu(const std::vector<MenuEntry>& entries, std::function<void(const MenuEntry&)> chosen) override;
    void popUpMenu(const std::vector<MenuEntry>& entries, std::function<void(const MenuEntry&)> chosen) override;

    // How often an icon was handed to the tray; unchanged looks must not hand one again.
    int iconChanges() const { return iconChanges_; }
    // The menu popped up last, while it is open.
    QMenu* openMenu() const { return openMenu_; }

    // The tooltip for a look: the title, trimmed, as its first line unless the look's tooltip begins with it,
    // then the look's tooltip.
    static QString toolTipText(const StatusLook& look);

private Q_SLOTS:
    void hostRegistered();

private:
    void watchForHost();
    void askWatcher();
    // `exportsMenu`: the tray is a StatusNotifierItem host, which draws the exported menu itself.
    void makeTray(bool exportsMenu);
    void draw();
    ColorScheme scheme() const { return scheme_ ? scheme_->colorScheme() : ColorScheme::none; }

    QDBusConnection bus_;
    std::shared_ptr<ColorSchemeSettings> scheme_;
    StatusIconPainter painter_;
    std::optional<StatusLook> look_;   // asked for last
    std::optional<StatusLook> shown_;  // on the tray
    GlyphColors shownColors_;
    int iconChanges_ = 0;
    std::vector<MenuEntry> menuEntries_;
    std::function<void(const MenuEntry&)> menuChosen_;
    const std::shared_ptr<const std::function<void(const MenuEntry&)>> forwardChoice_;  // to menuChosen_
    std::unique_ptr<QMenu> menu_;  // exported to a StatusNotifierItem host
    std::unique_ptr<QSystemTrayIcon> tray_;
    QPointer<QMenu> openMenu_;
};

}  // namespace norvex
