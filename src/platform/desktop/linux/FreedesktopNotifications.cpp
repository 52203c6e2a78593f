/*
 * Talks to the desktop notification server over D-Bus using only asynchronous calls. A
 * GetCapabilities question gates all work: posts and removals made before the answer wait in
 * waiting_ and run in order once capabilities_ is set. A change of the service's owner drops every
 * held id and asks again. Each identifier's Held entry allows one Notify in flight, and a post or
 * removal that arrives meanwhile is stored and carried out in posted() once the server's id comes
 * back. ActionInvoked and NotificationClosed signals are matched to entries by both id and sending
 * bus name.
 */
#include "platform/desktop/linux/FreedesktopNotifications.h"

#include "util/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QVariantMap>

namespace norvex {

namespace {

const QString kService = "org.freedesktop.Notifications";
const QString kNotificationsPath = "/org/freedesktop/Notifications";
const QString kNotificationsInterface = "org.freedesktop.Notifications";

QDBusMessage callOf(const QString& method)
{
    return QDBusMessage::createMethodCall(kService, kNotificationsPath, kNotificationsInterface, method);
}

// True when the server declares any capability under which it interprets markup in the body, which
// makes send() escape the body.
bool readsBodyMarkup(const QStringList& capabilities)
{
    for (const char* markup : {"body-markup", "body-hyperlinks", "body-images"})
        if (capabilities.contains(QLatin1String(markup))) return true;
    return false;
}

}  // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QString appName, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), appName_(std::move(appName))
{
    // The slots themselves compare each signal's sending bus name with Held::server before acting
    // on it.
    bus_.connect(kService, kNotificationsPath, kNotificationsInterface, "ActionInvoked", this,
                 SLOT(actionInvoked(uint, QString, QDBusMessage)));
    bus_.connect(kService, kNotificationsPath, kNotificationsInterface, "NotificationClosed", this,
                 SLOT(notificationClosed(uint, uint, QDBusMessage)));
    // Owner changes include a server appearing and a server leaving, and both lead to
    // serverChanged().
    serverWatcher_ = new QDBusServiceWatcher(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(serverWatcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { serverChanged(); });
}

FreedesktopNotifications::~FreedesktopNotifications()
{
    bus_.disconnect(kService, kNotificationsPath, kNotificationsInterface, "ActionInvoked", this,
                    SLOT(actionInvoked(uint, QString, QDBusMessage)));
    bus_.disconnect(kService, kNotificationsPath, kNotificationsInterface, "NotificationClosed", this,
                    SLOT(notificationClosed(uint, uint, QDBusMessage)));
}

void FreedesktopNotifications::start()
{
    // Asks only when no answer is held and no question is open.
    if (!capabilities_ && !asking_) askCapabilities();
}

void FreedesktopNotifications::askCapabilities()
{
    asking_ = true;
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(callOf("GetCapabilities")), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        // deleteLater rather than delete, because the watcher is still inside its finished signal.
        finished->deleteLater();
        QDBusPendingReply<QStringList> reply = *finished;
        asking_ = false;
        // An error still sets capabilities_, to an empty list, so queued steps run and report
        // "nothing posted" instead of waiting forever.
        available_ = !reply.isError();
        capabilities_ = available_ ? reply.value() : QStringList();
        if (!available_) failed("no notification service (" + reply.error().name() + ")");
        if (onAvailability) onAvailability(available_);
        // Steps run in the order they were queued. The capabilities_ check on each pass stops the
        // draining, leaving the rest queued, if capabilities are reset meanwhile.
        while (!waiting_.empty() && capabilities_) {
            auto step = std::move(waiting_.front());
            waiting_.pop_front();
            step();
        }
    });
}

// Another server took over (or the one there left): the ids it handed out mean nothing now.
void FreedesktopNotifications::serverChanged()
{
    // A Notify reply that still arrives afterwards finds no entry and is ignored in posted().
    held_.clear();
    capabilities_.reset();
    if (!asking_) askCapabilities();
}

void FreedesktopNotifications::whenReady(std::function<void()> step)
{
    // Runs at once only when nothing is queued, so a new step never overtakes an earlier one still
    // waiting for the answer.
    if (capabilities_ && waiting_.empty()) {
        step();
        return;
    }
    waiting_.push_back(std::move(step));
    if (!asking_) askCapabilities();
}

void FreedesktopNotifications::post(const std::string& identifier, const Notification& notification)
{
    // Everything is captured by copy because the step may run after the caller has returned.
    whenReady([this, identifier, notification] {
        if (!available_) {
            failed("nothing posted");
            return;
        }
        // An empty identifier is fire-and-forget: replacesId 0 asks for a new notification, and
        // nothing is held, so it can be neither replaced nor removed.
        if (identifier.empty()) {
            send(identifier, 0, notification);
            return;
        }
        // The first post creates the entry with serverId 0. A new post cancels a removal that was
        // waiting.
        Held& held = held_[identifier];
        held.removeWanted = false;
        // A newer post overwrites next, so of three quick posts the second is dropped and the
        // third replaces the first once its id is back.
        if (held.posting) {
            held.next = notification;
            return;
        }
        held.posting = true;
        send(identifier, held.serverId, notification);
    });
}

void FreedesktopNotifications::remove(const std::string& identifier)
{
    whenReady([this, identifier] {
        const auto found = held_.find(identifier);
        if (found == held_.end()) return;
        Held& held = found->second;
        if (held.posting) {
            held.removeWanted = true;
            held.next.reset();
            return;
        }
        close(held.serverId);
        held_.erase(found);
    });
}

void FreedesktopNotifications::send(const std::string& identifier, uint replacesId, const Notification& notification)
{
    const bool withActions = capabilities_->contains("actions");
    QStringList actions;
    if (withActions) {
        for (const NotificationAction& action : notification.actions) {
            actions << QString::fromStdString(action.key) << QString::fromStdString(action.label);
        }
        if (notification.clickable) {
            const std::string label = notification.actions.empty() ? notification.title : notification.actions[0].label;
            actions << kClickAction << QString::fromStdString(label);
        }
    }
    QString body = QString::fromStdString(notification.body);
    // A server that reads any markup in the body (tags, links, images) would also read it in site text.
    if (readsBodyMarkup(*capabilities_)) body = body.toHtmlEscaped();
    QVariantMap hints;
    hints["desktop-entry"] = QStringLiteral("norvex-audio");
    hints["sound-name"] = QStringLiteral("message-new-instant");
    // -1 leaves the expiry to the server, and 0 asks for a notification that stays until closed.
    const int expireTimeoutMs = notification.expires ? -1 : 0;

    QDBusMessage message = callOf("Notify");
    // Notify's arguments, in order: app name, replaced id, icon (empty), summary, body, actions,
    // hints, timeout.
    message << appName_ << replacesId << QString() << QString::fromStdString(notification.title) << body << actions
            << hints << expireTimeoutMs;
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, identifier](QDBusPendingCallWatcher* finished) { posted(identifier, finished); });
}

void FreedesktopNotifications::posted(const std::string& identifier, QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    QDBusPendingReply<uint> reply = *call;
    // failed() logs only the first failure of this object's lifetime.
    if (reply.isError()) failed("posting failed (" + reply.error().name() + ")");
    if (identifier.empty()) return;
    const auto found = held_.find(identifier);
    // Gone when the server changed meanwhile.
    if (found == held_.end() || !found->second.posting) return;
    Held& held = found->second;
    held.posting = false;
    // A failed Notify drops the entry together with any queued post or removal, so the next post
    // starts a new notification.
    if (reply.isError()) {
        held_.erase(found);
        return;
    }
    held.serverId = reply.value();
    // Records which unique bus name answered, so signals from a later server handing out the same
    // number are ignored.
    held.server = reply.reply().service();
    // A removal wins, since remove() already cleared next.
    if (held.removeWanted) {
        close(held.serverId);
        held_.erase(found);
    } else if (held.next) {
        const Notification next = std::move(*held.next);
        held.next.reset();
        held.posting = true;
        // posting stays true, so posts arriving during this replacement queue again.
        send(identifier, held.serverId, next);
    }
}

void FreedesktopNotifications::close(uint serverId)
{
    // Id 0 means no notification from the server is known for this entry, so there is nothing to
    // close.
    if (serverId == 0) return;
    QDBusMessage message = callOf("CloseNotification");
    message << serverId;
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    // The reply is never examined; the watcher only deletes itself.
    connect(call, &QDBusPendingCallWatcher::finished, call, &QObject::deleteLater);
}

void FreedesktopNotifications::actionInvoked(uint id, const QString& action, const QDBusMessage& message)
{
    for (const auto& [identifier, held] : held_) {
        // Entries waiting to be removed no longer report actions.
        if (held.serverId != id || held.server != message.service() || held.removeWanted) continue;
        // A copy: the handler may remove the notification, and with it this entry.
        const std::string chosenOn = identifier;
        if (onAction) onAction(chosenOn, action.toStdString());
        return;
    }
}

void FreedesktopNotifications::notificationClosed(uint id, uint, const QDBusMessage& message)
{
    for (auto it = held_.begin(); it != held_.end(); ++it) {
        Held& held = it->second;
        if (held.serverId != id || held.server != message.service()) continue;
        // A replacement on its way gets a fresh id from the server.
        if (held.posting) {
            held.serverId = 0;
        } else {
            // Returning right after erase keeps the loop from touching the invalidated iterator.
            held_.erase(it);
        }
        return;
    }
}

void FreedesktopNotifications::failed(const QString& what)
{
    // failureLogged_ is never reset, so later failures are silent.
    if (failureLogged_) return;
    failureLogged_ = true;
    log("notifications: " + what.toStdString());
}

}  // namespace norvex
