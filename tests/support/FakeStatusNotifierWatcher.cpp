#include "support/FakeStatusNotifierWatcher.h"

#include "support/TestEnvironment.h"

#include <QDBusArgument>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <chrono>

namespace norvex::test {

namespace {

const QString kWatcherService = "org.kde.StatusNotifierWatcher";
const QString kWatcherPath = "/StatusNotifierWatcher";
const QString kItemInterface = "org.kde.StatusNotifierItem";
constexpr std::chrono::milliseconds kCallLimit{20000};

// One picture of an a(iiay) list: width, height, ARGB32 pixels in network byte order.
QImage pictureOf(int width, int height, const QByteArray& pixels)
{
    if (width <= 0 || height <= 0 || pixels.size() < width * height * 4) return {};
    QImage image(width, height, QImage::Format_ARGB32);
    const auto* bytes = reinterpret_cast<const uchar*>(pixels.constData());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uchar* p = bytes + (y * width + x) * 4;
            image.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
        }
    }
    return image;
}

QImage largestPicture(const QDBusArgument& argument)
{
    QImage largest;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
        if (width > largest.width()) largest = pictureOf(width, height, pixels);
    }
    argument.endArray();
    return largest;
}

}  // namespace

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(QDBusConnection bus) : bus_(std::move(bus))
{
    new FakeStatusNotifierWatcherAdaptor(this);
}

bool FakeStatusNotifierWatcher::publish()
{
    return bus_.registerObject(kWatcherPath, this, QDBusConnection::ExportAdaptors) &&
           bus_.registerService(kWatcherService);
}

void FakeStatusNotifierWatcher::registerItem(const QString& serviceOrPath, const QDBusMessage& message)
{
    Item item;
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
    return item_ ? QStringList{item_->service + item_->path} : QStringList{};
}

std::optional<FakeStatusNotifierWatcher::Item> FakeStatusNotifierWatcher::waitForItem(int limitMs) const
{
    const auto registered = [this] {
        std::lock_guard<std::mutex> lock(mutex_);
        return item_.has_value();
    };
    if (!runEventsUntil(registered, std::chrono::milliseconds(limitMs))) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    return item_;
}

std::optional<QDBusMessage> FakeStatusNotifierWatcher::callItem(const QString& interface, const QString& method,
                                                                const QVariantList& arguments) const
{
    const std::optional<Item> item = waitForItem();
    if (!item) return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(item->service, item->path, interface, method);
    message.setArguments(arguments);
    QDBusPendingCall call = bus_.asyncCall(message);
    if (!runEventsUntil([&call] { return call.isFinished(); }, kCallLimit) || call.isError()) return std::nullopt;
    return call.reply();
}

std::optional<QVariant> FakeStatusNotifierWatcher::itemProperty(const QString& name) const
{
    const auto reply = callItem("org.freedesktop.DBus.Properties", "Get", {kItemInterface, name});
    if (!reply || reply->arguments().isEmpty()) return std::nullopt;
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
    argument.beginStructure();
    argument >> iconName;
    largestPicture(argument);
    argument >> title >> description;
    argument.endStructure();
    return title;
}

QImage FakeStatusNotifierWatcher::icon() const
{
    const std::optional<QVariant> value = itemProperty("IconPixmap");
    if (!value) return {};
    return largestPicture(value->value<QDBusArgument>());
}

bool FakeStatusNotifierWatcher::activate() const
{
    return callItem(kItemInterface, "Activate", {0, 0}).has_value();
}

bool FakeStatusNotifierWatcher::contextMenu() const
{
    return callItem(kItemInterface, "ContextMenu", {0, 0}).has_value();
}

}  // namespace norvex::test
