#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QImage>
#include <QObject>
#include <QStringList>

#include <mutex>
#include <optional>
#include <ostream>
#include <vector>

namespace norvex::test {

// org.kde.StatusNotifierWatcher with a host registered, as a desktop with a tray offers it: tray
// icons register their item here, and a test reads the item and clicks it as the tray would.
// Bus calls run on the fake desktop's thread; the test's functions run on the test's main thread,
// whose event loop they keep turning so the item (on that thread) can answer.
class FakeStatusNotifierWatcher final : public QObject {
    Q_OBJECT
public:
    struct Item {
        QString service;
        QString path;
    };
    // One entry of the menu that the item exports, as a tray host reads it (com.canonical.dbusmenu).
    struct MenuItem {
        int id = 0;
        QString label;  // as the host shows it: mnemonic marks taken out
        bool enabled = true;
        bool separator = false;
        std::optional<bool> checked;
        std::vector<MenuItem> children;

        // The first entry below this one with `label`, or null.
        const MenuItem* find(const QString& wanted) const;
        bool operator==(const MenuItem&) const = default;
        // In test messages: the entries below this one, a line each.
        friend void PrintTo(const MenuItem& item, std::ostream* out);
    };

    explicit FakeStatusNotifierWatcher(QDBusConnection bus);
    bool publish();

    // The item registered last while its owner is on the bus, once one has registered within
    // `limitMs`.
    std::optional<Item> waitForItem(int limitMs = 20000) const;

    // The item's tooltip title, its largest icon picture, and all its pictures.
    std::optional<QString> toolTip() const;
    QImage icon() const;
    std::vector<QImage> icons() const;
    // As the tray: a left click, and a right click.
    bool activate() const;
    bool contextMenu() const;
    // The item's exported menu, as a host reads it before drawing it; nothing when it exports none.
    std::optional<MenuItem> menu() const;
    // The exported menu as a host holds it between openings, read without telling the item that it
    // opens. A host draws this while the item answers the opening: a menu that the opening changes
    // shows cut off or with a gap.
    std::optional<MenuItem> heldMenu() const;
    // As the host when the person picks entry `id` of that menu.
    bool clickMenuEntry(int id) const;

    // Leaves the bus, as a tray that quits.
    void withdraw();

    // Bus side (fake desktop thread).
    void registerItem(const QString& serviceOrPath, const QDBusMessage& message);
    QStringList items() const;

private Q_SLOTS:
    // An item whose program left the bus is gone, as for a real watcher.
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    std::optional<QDBusMessage> callItem(const QString& interface, const QString& method,
                                         const QVariantList& arguments) const;
    std::optional<QVariant> itemProperty(const QString& name) const;
    std::optional<QDBusMessage> callMenu(const QString& method, const QVariantList& arguments) const;

    QDBusConnection bus_;
    mutable std::mutex mutex_;
    std::optional<Item> item_;
};

class FakeStatusNotifierWatcherAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit FakeStatusNotifierWatcherAdaptor(FakeStatusNotifierWatcher* watcher)
        : QDBusAbstractAdaptor(watcher), watcher_(watcher)
    {
    }
    QStringList registeredItems() const { return watcher_->items(); }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
    {
        watcher_->registerItem(service, message);
    }
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    FakeStatusNotifierWatcher* watcher_;
};

}  // namespace norvex::test
