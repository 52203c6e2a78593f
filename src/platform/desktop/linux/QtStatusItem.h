#pragma once

#include "platform/desktop/StatusItem.h"
#include "platform/desktop/linux/StatusIconPainter.h"

#include <QColor>
#include <QMenu>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace norvex {

// The status item as a tray icon (a StatusNotifierItem where the desktop has a host, else the X
// tray). The title becomes the tooltip's first line; a countdown is also a badge on the icon.
// Main thread; needs the QApplication.
class QtStatusItem final : public QObject, public StatusItem {
    Q_OBJECT
public:
    explicit QtStatusItem(QObject* parent = nullptr);
    ~QtStatusItem() override;

    bool present() const override { return tray_ != nullptr; }
    void show(const StatusLook& look) override;
    void popUpMenu(const std::vector<MenuEntry>& entries, std::function<void(const MenuEntry&)> chosen) override;

    // How often an icon was handed to the tray; unchanged looks must not hand one again.
    int iconChanges() const { return iconChanges_; }
    // The menu popped up last, while it is open.
    QMenu* openMenu() const { return openMenu_; }

    // The tooltip for a look: the title, trimmed, as its first line unless the look's tooltip begins with it,
    // then the look's tooltip.
    static QString toolTipText(const StatusLook& look);

private:
    std::unique_ptr<QSystemTrayIcon> tray_;
    StatusIconPainter painter_;
    std::optional<StatusLook> shown_;
    QColor shownColor_;
    int iconChanges_ = 0;
    QPointer<QMenu> openMenu_;
};

}  // namespace norvex
