/*
 * Plays the desktop's StatusNotifierWatcher on a D-Bus connection and acts as the tray host toward
 * the one item registered last. The adaptor passes RegisterStatusNotifierItem to registerItem,
 * which stores the item under a mutex; NameOwnerChanged and a QDBusServiceWatcher for each
 * registration clear it once its owner leaves the bus. The test-side calls first wait for an item,
 * then send an asynchronous call and turn the event loop until the reply arrives or kCallLimit
 * runs out. Properties are read through org.freedesktop.DBus.Properties.Get and decoded from the
 * a(iiay) pixmap format and the dbusmenu layout. publish must run before items can register;
 * withdraw undoes it.
 */
#include "support/FakeStatusNotifierWatcher.h"

#include "support/TestEnvironment.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <chrono>

namespace norvex::test {

namespace {

const QString kWatcherService = "org.kde.StatusNotifierWatcher";
const QString kWatcherPath = "/StatusNotifierWatcher";
const QString kItemInterface = "org.kde.StatusNotifierItem";
const QString kMenuInterface = "com.canonical.dbusmenu";
// A bus call still unfinished after 20 seconds counts as failed.
constexpr std::chrono::milliseconds kCallLimit{20000};

// One picture of an a(iiay) list: width, height, ARGB32 pixels in network byte order.
QImage pictureOf(int width, int height, const QByteArray& pixels)
{
    // A size that is zero or negative, or too few bytes (a 2×2 picture needs 16), gives a null
    // image; extra bytes are ignored.
    if (width <= 0 || height <= 0 || pixels.size() < width * height * 4) return {};
    QImage image(width, height, QImage::Format_ARGB32);
    const auto* bytes = reinterpret_cast<const uchar*>(pixels.constData());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uchar* p = bytes + (y * width + x) * 4;
            // The four bytes of a pixel come in the order A, R, G, B, while qRgba takes red,
            // green, blue, alpha, so the first byte goes last.
            image.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
        }
    }
    return image;
}

std::vector<QImage> picturesOf(const QDBusArgument& argument)
{
    std::vector<QImage> pictures;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
        // A malformed entry still adds a null image, so every picture keeps its place in the list.
        pictures.push_back(pictureOf(width, height, pixels));
    }
    argument.endArray();
    return pictures;
}

// A label as a host shows it: "_" marks the next character as the mnemonic, "__" is one "_".
QString shownLabel(const QString& label)
{
    QString shown;
    for (qsizetype i = 0; i < label.size(); ++i) {
        // "_Quit" shows as "Quit", "a__b" as "a_b", and a trailing "_" stays, because nothing
        // follows it.
        if (label[i] == '_' && i + 1 < label.size()) ++i;
        shown += label[i];
    }
    return shown;
}

// Reads a layout structure (id, properties, children wrapped in variants), calling itself for each
// child. "enabled" counts as true when absent, and `checked` is set only for checkmark toggles,
// where a toggle-state of 1 means checked.
FakeStatusNotifierWatcher::MenuItem menuItemOf(const QDBusArgument& argument)
{
    FakeStatusNotifierWatcher::MenuItem item;
    QVariantMap properties;
    argument.beginStructure();
    argument >> item.id >> properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        item.children.push_back(menuItemOf(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    item.label = shownLabel(properties.value("label").toString());
    item.enabled = properties.value("enabled", true).toBool();
    item.separator = properties.value("type").toString() == "separator";
    if (properties.value("toggle-type").toString() == "checkmark")
        item.checked = properties.value("toggle-state").toInt() == 1;
    return item;
}

// The entries below `item`, a line each, those of a submenu indented further.
void printEntries(const FakeStatusNotifierWatcher::MenuItem& item, std::ostream& out, const std::string& indent)
{
    for (const FakeStatusNotifierWatcher::MenuItem& child : item.children) {
        // A separator prints as a dash; each level deeper adds two spaces of indent.
        out << "\n" << indent << (child.separator ? "—" : child.label.toStdString());
        printEntries(child, out, indent + "  ");
    }
}

}  // namespace

// Searches depth first: each child's own subtree is searched before its next sibling. It compares
// against the shown label, with mnemonic marks already removed.
const FakeStatusNotifierWatcher::MenuItem* FakeStatusNotifierWatcher::MenuItem::find(const QString& wanted) const
{
    for (const MenuItem& child : children) {
        if (child.label == wanted) return &child;
        if (const MenuItem* inner = child.find(wanted)) return inner;
    }
    return nullptr;
}

void PrintTo(const FakeStatusNotifierWatcher::MenuItem& item, std::ostream* out)
{
    printEntries(item, *out, "  ");
}

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(QDBusConnection bus) : bus_(std::move(bus))
{
    // The adaptor is parented to this object, so Qt deletes it with the watcher; publish exports
    // it through ExportAdaptors.
    new FakeStatusNotifierWatcherAdaptor(this);
}

bool FakeStatusNotifierWatcher::publish()
{
    // Connected before the service is registered, so an owner that leaves right after registering
    // is still noticed. Returns false when either registration fails.
    bus_.connect("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged", this,
                 SLOT(nameOwnerChanged(QString, QString, QString)));
    return bus_.registerObject(kWatcherPath, this, QDBusConnection::ExportAdaptors) &&
           bus_.registerService(kWatcherService);
}

void FakeStatusNotifierWatcher::nameOwnerChanged(const QString& name, const QString&, const QString& newOwner)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty new owner means the name left the bus; the item is dropped only when that name is
    // its service.
    if (newOwner.isEmpty() && item_ && item_->service == name) item_.reset();
}

void FakeStatusNotifierWatcher::registerItem(const QString& serviceOrPath, const QDBusMessage& message)
{
    Item item;
    // An argument starting with "/" is an object path on the caller's own connection; any other
    // argument is a service name at the default path. A new registration replaces the item held
    // before.
    if (serviceOrPath.startsWith('/')) {
        item = {message.service(), serviceOrPath};
    } else {
        item = {serviceOrPath, "/StatusNotifierItem"};
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        item_ = item;
    }
    // As a desktop's watcher does, it forgets an item whose owner leaves the bus, so a test never
    // clicks the item of one that ended before it.
    auto* owner = new QDBusServiceWatcher(item.service, bus_, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(owner, &QDBusServiceWatcher::serviceUnregistered, this, [this, owner](const QString& service) {
        owner->deleteLater();
        std::lock_guard<std::mutex> lock(mutex_);
        if (item_ && item_->service == service) item_.reset();
    });
}

QStringList FakeStatusNotifierWatcher::items() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Service and path run together, for example ":1.42/StatusNotifierItem"; the list has one
    // entry or none.
    return item_ ? QStringList{item_->service + item_->path} : QStringList{};
}

std::optional<FakeStatusNotifierWatcher::Item> FakeStatusNotifierWatcher::waitForItem(int limitMs) const
{
    const auto registered = [this] {
        std::lock_guard<std::mutex> lock(mutex_);
        return item_.has_value();
    };
    // Keeps the event loop turning until an item is held. The item is read again afterwards, so
    // this gives nothing if the item went away in between.
    if (!runEventsUntil(registered, std::chrono::milliseconds(limitMs))) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    return item_;
}

std::optional<QDBusMessage> FakeStatusNotifierWatcher::callItem(const QString& interface, const QString& method,
                                                                const QVariantList& arguments) const
{
    // Every call waits up to the default 20 seconds for an item before giving up.
    const std::optional<Item> item = waitForItem();
    if (!item) return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(item->service, item->path, interface, method);
    message.setArguments(arguments);
    // Asynchronous while the loop turns, since the item answers on this same thread and a blocking
    // call would keep it from replying.
    QDBusPendingCall call = bus_.asyncCall(message);
    if (!runEventsUntil([&call] { return call.isFinished(); }, kCallLimit) || call.isError()) return std::nullopt;
    return call.reply();
}

std::optional<QVariant> FakeStatusNotifierWatcher::itemProperty(const QString& name) const
{
    const auto reply = callItem("org.freedesktop.DBus.Properties", "Get", {kItemInterface, name});
    if (!reply || reply->arguments().isEmpty()) return std::nullopt;
    // Get returns the value wrapped in a variant, which is unwrapped here.
    return reply->arguments().first().value<QDBusVariant>().variant();
}

std::optional<QString> FakeStatusNotifierWatcher::toolTip() const
{
    const std::optional<QVariant> value = itemProperty("ToolTip");
    if (!value) return std::nullopt;
    const QDBusArgument argument = value->value<QDBusArgument>();
    QString iconName;
    QString title;
    QString description;
    // ToolTip is (s a(iiay) s s); the pictures are read only to move past them to the title, and
    // only the title is returned.
    argument.beginStructure();
    argument >> iconName;
    picturesOf(argument);
    argument >> title >> description;
    argument.endStructure();
    return title;
}

QImage FakeStatusNotifierWatcher::icon() const
{
    QImage largest;
    for (const QImage& picture : icons())
        if (picture.width() > largest.width()) largest = picture;
    return largest;
}

std::vector<QImage> FakeStatusNotifierWatcher::icons() const
{
    const std::optional<QVariant> value = itemProperty("IconPixmap");
    if (!value) return {};
    return picturesOf(value->value<QDBusArgument>());
}

bool FakeStatusNotifierWatcher::activate() const
{
    // Activate takes screen coordinates; 0, 0 is sent.
    return callItem(kItemInterface, "Activate", {0, 0}).has_value();
}

bool FakeStatusNotifierWatcher::contextMenu() const
{
    return callItem(kItemInterface, "ContextMenu", {0, 0}).has_value();
}

std::optional<QDBusMessage> FakeStatusNotifierWatcher::callMenu(const QString& method,
                                                                const QVariantList& arguments) const
{
    const std::optional<QVariant> path = itemProperty("Menu");
    const std::optional<Item> item = waitForItem();
    if (!path || !item) return std::nullopt;
    const QString menuPath = path->value<QDBusObjectPath>().path();
    // An empty path or "/NO_DBUSMENU" means the item exports no menu.
    if (menuPath.isEmpty() || menuPath == "/NO_DBUSMENU") return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(item->service, menuPath, kMenuInterface, method);
    message.setArguments(arguments);
    QDBusPendingCall call = bus_.asyncCall(message);
    if (!runEventsUntil([&call] { return call.isFinished(); }, kCallLimit) || call.isError()) return std::nullopt;
    return call.reply();
}

std::optional<FakeStatusNotifierWatcher::MenuItem> FakeStatusNotifierWatcher::menu() const
{
    // A host tells the item that the menu opens, then reads it whole.
    if (!callMenu("AboutToShow", {0})) return std::nullopt;
    return heldMenu();
}

std::optional<FakeStatusNotifierWatcher::MenuItem> FakeStatusNotifierWatcher::heldMenu() const
{
    // Parent id 0 is the root, a depth of -1 asks for every level, and an empty list asks for all
    // properties. The reply is (revision, layout), so the layout is the second argument.
    const auto reply = callMenu("GetLayout", {0, -1, QStringList{}});
    if (!reply || reply->arguments().size() < 2) return std::nullopt;
    return menuItemOf(reply->arguments()[1].value<QDBusArgument>());
}

bool FakeStatusNotifierWatcher::clickMenuEntry(int id) const
{
    // The arguments are the entry id, the event "clicked", an event value of 0, and a timestamp of
    // 0.
    return callMenu("Event", {id, QString("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}).has_value();
}

void FakeStatusNotifierWatcher::withdraw()
{
    // Undoes publish in reverse: the signal connection first, then the service name and the
    // object.
    bus_.disconnect("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged", this,
                    SLOT(nameOwnerChanged(QString, QString, QString)));
    bus_.unregisterService(kWatcherService);
    bus_.unregisterObject(kWatcherPath);
}

}  // namespace norvex::test
