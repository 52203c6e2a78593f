/*
 * Runs the portal-backed motion and color scheme readers against a fake settings portal. The fake
 * is served on a second, named session bus connection, under a service name unique to this
 * process. Each reader is built with the program's bus and that name. The tests then run the event
 * loop until the fake has counted the expected reads and the reader's value has settled. The fake
 * answers ReadOne, or fails it with UnknownMethod to push the reader to the older Read, and fails
 * with NotFound any key whose value is left invalid. Changes arrive as SettingChanged signals sent
 * from the portal's own connection.
 */
#include "platform/desktop/linux/PortalColorScheme.h"
#include "platform/desktop/linux/PortalMotionSettings.h"
#include "support/TestEnvironment.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace norvex;

namespace {

// The settings portal as a desktop offers it, on the private session bus under a name of its own.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QVariant animations;   // invalid: the key is unknown
    QVariant colorScheme;  // the same
    // When set, ReadOne fails, so a reader that falls back to Read makes two calls for one value;
    // the tests wait for reads to reach 2 in that case.
    bool oldVersion = false;
    int reads = 0;

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& group, const QString& key, const QDBusMessage& message)
    {
        // Counted before the version check, so a failed ReadOne still counts as a read.
        ++reads;
        if (oldVersion) {
            // A delayed reply keeps QtDBus from sending the empty return value, so the caller sees
            // only the error sent through reply().
            message.setDelayedReply(true);
            reply(message.createErrorReply(QDBusError::UnknownMethod, "no ReadOne"));
            return {};
        }
        return answer(group, key, message);
    }
    // Older portals wrap the value once more.
    QDBusVariant Read(const QString& group, const QString& key, const QDBusMessage& message)
    {
        ++reads;
        // The answer comes nested: a QDBusVariant holding a QVariant that holds the QDBusVariant
        // from answer(). On the NotFound path, answer() has already marked the message delayed, so
        // only the error goes out.
        return QDBusVariant(QVariant::fromValue(answer(group, key, message)));
    }

private:
    // Answers with an error instead of the slot's return value.
    static void reply(const QDBusMessage& error)
    {
        // connectToBus with a name already in use returns that connection, so the error leaves
        // from the connection that owns the service and received the call.
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("norvex-test-portal")).send(error);
    }
    QDBusVariant answer(const QString& group, const QString& key, const QDBusMessage& message)
    {
        QVariant value;
        // Only these two group and key pairs carry values; any other pair leaves value invalid and
        // gets NotFound, with the key as the error text.
        if (group == "org.gnome.desktop.interface" && key == "enable-animations") value = animations;
        if (group == "org.freedesktop.appearance" && key == "color-scheme") value = colorScheme;
        if (!value.isValid()) {
            message.setDelayedReply(true);
            reply(message.createErrorReply("org.freedesktop.portal.Error.NotFound", key));
            return {};
        }
        return QDBusVariant(value);
    }
};

class PortalSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::requireSessionBus()) GTEST_SKIP();
        // The process id keeps test processes that share one session bus from claiming the same
        // name.
        service = QStringLiteral("org.norvex.test.portal%1").arg(getpid());
        // Registered on portalSide() rather than bus(), so each read crosses the bus between two
        // connections.
        ASSERT_TRUE(portalSide().registerService(service));
        ASSERT_TRUE(
            portalSide().registerObject("/org/freedesktop/portal/desktop", &portal, QDBusConnection::ExportAllSlots));
    }
    void TearDown() override
    {
        // Unregistering here, before the portal member is destroyed, leaves no exported pointer to
        // a dead object and frees the name for the next test.
        portalSide().unregisterObject("/org/freedesktop/portal/desktop");
        portalSide().unregisterService(service);
    }
    // The program's connection to the bus.
    static QDBusConnection bus() { return QDBusConnection::sessionBus(); }
    // The portal answers on a connection of its own, as another process would.
    static QDBusConnection portalSide()
    {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("norvex-test-portal"));
    }

    void changeSetting(const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                                         "org.freedesktop.portal.Settings", "SettingChanged");
        // The value is sent wrapped in a D-Bus variant, with group and key as plain strings.
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        portalSide().send(signal);
    }

    FakePortal portal;
    QString service;
};

using PortalMotionSettingsTest = PortalSettingsTest;
using PortalColorSchemeTest = PortalSettingsTest;

}  // namespace

TEST_F(PortalMotionSettingsTest, ReadsAndFollowsTheAnimationSwitch)
{
    // A disabled animation switch means reduced motion, so reduceMotion() turns true once the read
    // answer is handled.
    portal.animations = false;
    PortalMotionSettings settings(bus(), service);
    EXPECT_FALSE(settings.reduceMotion());  // until the portal answers
    ASSERT_TRUE(test::runEventsUntil([&] { return settings.reduceMotion(); }));

    // The spy starts after the first value has settled, so it counts only changes that come from
    // signals.
    QSignalSpy changes(&settings, &MotionSettings::reduceMotionChanged);
    changeSetting("org.gnome.desktop.wm.preferences", "enable-animations", true);              // another group
    changeSetting("org.gnome.desktop.interface", "enable-animations", QStringLiteral("yes"));  // not a switch
    changeSetting("org.gnome.desktop.interface", "enable-animations", true);
    ASSERT_TRUE(test::runEventsUntil([&] { return !settings.reduceMotion(); }));
    // Signals from one connection arrive in order. A count of one therefore shows that the
    // wrong-group signal and the string value before the boolean changed nothing.
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(PortalMotionSettingsTest, OlderPortalsAndMissingOnes)
{
    const struct {
        const char* label;
        QVariant animations;
        bool oldVersion;
        bool reduce;
    } cases[] = {
        {"version 1 portal", false, true, true},
        {"key unknown", QVariant(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        portal.animations = c.animations;
        portal.oldVersion = c.oldVersion;
        portal.reads = 0;
        PortalMotionSettings settings(bus(), service);
        // Waiting for the reads comes first. In the unknown-key case the expected value equals the
        // starting one, so waiting on the value alone would not show that the reply was handled.
        ASSERT_TRUE(test::runEventsUntil([&] { return portal.reads >= (c.oldVersion ? 2 : 1); }));
        // The result is ignored; the EXPECT below reports a mismatch under the case's label.
        test::runEventsUntil([&] { return settings.reduceMotion() == c.reduce; }, std::chrono::milliseconds(2000));
        EXPECT_EQ(settings.reduceMotion(), c.reduce);
    }

    // No connection owns this name, so the read fails on the bus. The 200 ms spin, with a
    // predicate that is never true, gives that failure time to arrive before the default is
    // checked.
    PortalMotionSettings noPortal(bus(), "org.norvex.test.nobody");
    test::runEventsUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(noPortal.reduceMotion());
}

TEST_F(PortalColorSchemeTest, ReadsAndFollowsTheColorScheme)
{
    const struct {
        const char* label;
        // Numbers are given unsigned, so the variant carries a uint32: 1 is dark, 2 light, 0 no
        // preference. A string falls back to none.
        QVariant value;
        bool oldVersion;
        ColorScheme scheme;
    } cases[] = {
        {"prefers dark", 1u, false, ColorScheme::dark},
        {"prefers light, version 1 portal", 2u, true, ColorScheme::light},
        {"no preference", 0u, false, ColorScheme::none},
        {"not a number", QStringLiteral("dark"), false, ColorScheme::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        portal.colorScheme = c.value;
        portal.oldVersion = c.oldVersion;
        portal.reads = 0;
        PortalColorScheme settings(bus(), service);
        ASSERT_TRUE(test::runEventsUntil([&] { return portal.reads >= (c.oldVersion ? 2 : 1); }));
        test::runEventsUntil([&] { return settings.colorScheme() == c.scheme; }, std::chrono::milliseconds(2000));
        EXPECT_EQ(settings.colorScheme(), c.scheme);
    }

    portal.colorScheme = 1u;
    portal.oldVersion = false;
    // A fresh reader that starts from dark, so the change below has a known value to move from.
    PortalColorScheme settings(bus(), service);
    ASSERT_TRUE(test::runEventsUntil([&] { return settings.colorScheme() == ColorScheme::dark; }));
    QSignalSpy changes(&settings, &ColorSchemeSettings::colorSchemeChanged);
    changeSetting("org.gnome.desktop.interface", "color-scheme", 2u);  // another group
    // Only this group matches, moving dark to light; the earlier signal in the other group must
    // not count as a change.
    changeSetting("org.freedesktop.appearance", "color-scheme", 2u);
    ASSERT_TRUE(test::runEventsUntil([&] { return settings.colorScheme() == ColorScheme::light; }));
    EXPECT_EQ(changes.count(), 1);
}

#include "PortalSettingsTest.moc"
