/*
 * Tests PortalMotionSettings against a fake settings portal exported on the session bus under a
 * per-process service name. reduceMotion starts false, then follows the portal's enable-animations
 * switch: reduced when animations are off. The client reads the value with ReadOne, falling back
 * to the older Read, which wraps the value once more. It then follows SettingChanged signals for
 * that group and key only. The FakePortal fields choose the answer, force the old version, and
 * count reads so tests can tell which methods were called.
 */
#include "platform/desktop/linux/PortalMotionSettings.h"
#include "support/EventLoop.h"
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
    // An invalid value makes answer reply NotFound, as for an unknown key.
    QVariant animations;  // invalid: the key is unknown
    bool oldVersion = false;
    int reads = 0;

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& group, const QString& key, const QDBusMessage& message)
    {
        ++reads;
        // Replies UnknownMethod so a client must fall back to Read; the extra call shows up in
        // reads.
        if (oldVersion) {
            QDBusConnection::sessionBus().send(message.createErrorReply(QDBusError::UnknownMethod, "no ReadOne"));
            return {};
        }
        return answer(group, key, message);
    }
    // Older portals wrap the value once more.
    QDBusVariant Read(const QString& group, const QString& key, const QDBusMessage& message)
    {
        ++reads;
        return QDBusVariant(QVariant::fromValue(answer(group, key, message)));
    }

private:
    QDBusVariant answer(const QString& group, const QString& key, const QDBusMessage& message)
    {
        // Only the interface group's enable-animations with a set value is answered; anything else
        // gets a NotFound error reply.
        if (group != "org.gnome.desktop.interface" || key != "enable-animations" || !animations.isValid()) {
            QDBusConnection::sessionBus().send(message.createErrorReply("org.freedesktop.portal.Error.NotFound", key));
            return {};
        }
        return QDBusVariant(animations);
    }
};

class PortalMotionSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::requireSessionBus()) GTEST_SKIP();
        // The process id in the name keeps simultaneous test runs from claiming the same service.
        service = QStringLiteral("org.norvex.test.portal%1").arg(getpid());
        ASSERT_TRUE(bus().registerService(service));
        ASSERT_TRUE(bus().registerObject("/org/freedesktop/portal/desktop", &portal, QDBusConnection::ExportAllSlots));
    }
    void TearDown() override
    {
        bus().unregisterObject("/org/freedesktop/portal/desktop");
        bus().unregisterService(service);
    }
    static QDBusConnection bus() { return QDBusConnection::sessionBus(); }

    void changeSetting(const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                                         "org.freedesktop.portal.Settings", "SettingChanged");
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        bus().send(signal);
    }

    FakePortal portal;
    QString service;
};

}  // namespace

TEST_F(PortalMotionSettingsTest, ReadsAndFollowsTheAnimationSwitch)
{
    portal.animations = false;
    PortalMotionSettings settings(bus(), service);
    // Animations off means motion is reduced, but only once the asynchronous answer arrives; until
    // then reduceMotion stays false.
    EXPECT_FALSE(settings.reduceMotion());  // until the portal answers
    ASSERT_TRUE(test::runEventsUntil([&] { return settings.reduceMotion(); }));

    QSignalSpy changes(&settings, &MotionSettings::reduceMotionChanged);
    // The first two changes must be ignored, the wrong group and a non-boolean value, so only the
    // third flips the setting. A count of one shows the ignored changes did not signal.
    changeSetting("org.gnome.desktop.wm.preferences", "enable-animations", true);              // another group
    changeSetting("org.gnome.desktop.interface", "enable-animations", QStringLiteral("yes"));  // not a switch
    changeSetting("org.gnome.desktop.interface", "enable-animations", true);
    ASSERT_TRUE(test::runEventsUntil([&] { return !settings.reduceMotion(); }));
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
        // An old portal takes two reads, ReadOne refused and then Read; a current one takes one.
        ASSERT_TRUE(test::runEventsUntil([&] { return portal.reads >= (c.oldVersion ? 2 : 1); }));
        // The result is not checked here; it only allows up to two seconds for the value to settle
        // before the check below.
        test::runEventsUntil([&] { return settings.reduceMotion() == c.reduce; }, std::chrono::milliseconds(2000));
        EXPECT_EQ(settings.reduceMotion(), c.reduce);
    }

    // With no service at that name, reduceMotion stays at its default of false after 200 ms of
    // events.
    PortalMotionSettings noPortal(bus(), "org.norvex.test.nobody");
    test::runEventsUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(noPortal.reduceMotion());
}

#include "PortalMotionSettingsTest.moc"
