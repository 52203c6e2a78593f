// The bubble's face, the root view's choice of page and the session panel's own keys, offscreen.
#include "app/windows/content/MiniView.h"
#include "app/windows/content/SessionRootView.h"
#include "app/windows/demo/DemoContent.h"
#include "app/windows/panels/SessionPanel.h"
#include "views/ViewsFixture.h"
#include "views/column/MainColumn.h"
#include "views/look/BusyDot.h"
#include "views/look/Color.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>

namespace norvex {
namespace {

using Rec = SessionStore::Rec;
using Mode = SessionStore::Mode;

struct WindowContent : ::testing::Test, test::ViewsFixture {
    std::shared_ptr<SessionStore> idle = SessionStore::createIdle(services(), ORIGINS[0], std::nullopt);

    static QImage paint(QWidget* widget)
    {
        QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    static bool near(QRgb pixel, const QColor& colour)
    {
        return qAlpha(pixel) > 200 && std::abs(qRed(pixel) - colour.red()) < 40 &&
               std::abs(qGreen(pixel) - colour.green()) < 40 && std::abs(qBlue(pixel) - colour.blue()) < 40;
    }
};

TEST_F(WindowContent, TheRingShowsWhileASessionRecordsOrPauses)
{
    struct Case {
        bool session;
        Rec rec;
        std::optional<QColor> ring;
    };
    const Case cases[] = {
        {true, Rec::recording, Color::red()},
        {true, Rec::paused, Color::orange()},
        {true, Rec::ended, std::nullopt},
        {false, Rec::ended, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto shown = c.session ? store : idle;
        shown->setRecording(c.rec);
        MiniView view(shown, context());
        const QImage face = paint(&view);
        // The ring's middle, 2.5 pt in from the top edge; the disc starts 4 pt in.
        const QRgb ring = face.pixel(26, 2);
        if (c.ring) {
            EXPECT_TRUE(near(ring, *c.ring)) << int(c.rec) << " " << std::hex << ring;
        } else {
            EXPECT_EQ(qAlpha(ring), 0) << int(c.rec) << " session " << c.session;
        }
        EXPECT_TRUE(near(face.pixel(26, 6), Color::teal(view.palette())));
    }
}

TEST_F(WindowContent, OnlyARecordingRingBreathesAndOnlyWhileShown)
{
    MiniView view(store, context());
    EXPECT_FALSE(view.breathing());
    view.show();
    EXPECT_TRUE(view.breathing());
    // Full to dim in 0.9 s, eased in and out, and back.
    struct Step {
        int atMs;
        double opacity;
    };
    int now = 0;
    for (const Step step : {Step{160, 0.9583}, Step{480, 0.6377}, Step{880, 0.3506}, Step{960, 0.3556},
                            Step{1360, 0.6874}, Step{1760, 0.9975}, Step{1840, 0.9975}}) {
        time->advance(Millis(step.atMs - now));
        now = step.atMs;
        EXPECT_NEAR(view.ringOpacity(), step.opacity, 0.003) << step.atMs;
        EXPECT_NEAR(MiniView::breathOpacity(Millis(step.atMs)), step.opacity, 0.003) << step.atMs;
    }
    store->setRecording(Rec::paused);
    EXPECT_FALSE(view.breathing());
    EXPECT_EQ(view.ringOpacity(), 1.0);
    store->setRecording(Rec::recording);
    EXPECT_TRUE(view.breathing());
    view.hide();
    EXPECT_FALSE(view.breathing());
}

TEST_F(WindowContent, TheBusyDotFollowsTheAgentsAtWork)
{
    store->loadDemo();
    MiniView view(store, context());
    EXPECT_FALSE(view.busyDot()->isVisibleTo(&view));
    store->take("patch", DemoContent::busyPatch({"Skeptic"}));
    ASSERT_FALSE(store->busy().empty());
    EXPECT_TRUE(view.busyDot()->isVisibleTo(&view));
    EXPECT_EQ(view.busyDot()->geometry(), QRect(33, 33, 7, 7));
    EXPECT_TRUE(near(paint(&view).pixel(36, 36), Color::onTeal(view.palette())));
}

TEST_F(WindowContent, RootPageByModeSettingsAndSession)
{
    struct Case {
        Mode mode;
        bool showSettings;
        bool session;
        RootPage page;
    };
    const Case cases[] = {
        {Mode::agentSetup, true, true, RootPage::agentSetup},  {Mode::agentSetup, false, true, RootPage::agentSetup},
        {Mode::agentSetup, true, false, RootPage::agentSetup}, {Mode::agentSetup, false, false, RootPage::agentSetup},
        {Mode::normal, true, true, RootPage::settings},        {Mode::normal, false, true, RootPage::mainColumn},
        {Mode::normal, true, false, RootPage::settings},       {Mode::normal, false, false, RootPage::settings},
    };
    RootPageMakers makers{[](const std::shared_ptr<SessionStore>&, const ViewContext&) {
                              return static_cast<QWidget*>(new QLabel("settings page"));
                          },
                          [](const std::shared_ptr<SessionStore>&, const ViewContext&) {
                              return static_cast<QWidget*>(new QLabel("agent page"));
                          }};
    SessionRootView sessionRoot(store, context(), makers);
    SessionRootView idleRoot(idle, context(), makers);
    for (const Case& c : cases) {
        const auto shown = c.session ? store : idle;
        SessionRootView& root = c.session ? sessionRoot : idleRoot;
        shown->setMode(c.mode);
        shown->setShowSettings(c.showSettings);
        EXPECT_EQ(rootPage(c.mode, c.showSettings, c.session), c.page);
        EXPECT_EQ(root.page(), c.page) << int(c.mode) << c.showSettings << c.session;
        QWidget* page = root.pageWidget();
        switch (c.page) {
            case RootPage::mainColumn:
                EXPECT_NE(dynamic_cast<MainColumn*>(page), nullptr);
                break;
            case RootPage::settings:
            case RootPage::agentSetup:
                ASSERT_NE(dynamic_cast<QLabel*>(page), nullptr);
                EXPECT_EQ(static_cast<QLabel*>(page)->text(),
                          c.page == RootPage::settings ? "settings page" : "agent page");
                break;
        }
    }
}

TEST_F(WindowContent, ThePanelTakesCtrlMAloneAndNeverIconifies)
{
    constexpr quint32 kCapsLock = 1u << 1;
    struct Case {
        Qt::KeyboardModifiers modifiers;
        quint32 native;
        int key;
        bool taken;
    };
    const Case cases[] = {
        {Qt::ControlModifier, 0, Qt::Key_M, true},
        {Qt::ControlModifier | Qt::KeypadModifier, 0, Qt::Key_M, true},
        {Qt::ControlModifier | Qt::ShiftModifier, 0, Qt::Key_M, false},
        {Qt::ControlModifier | Qt::AltModifier, 0, Qt::Key_M, false},
        {Qt::ControlModifier | Qt::MetaModifier, 0, Qt::Key_M, false},
        {Qt::ControlModifier, kCapsLock, Qt::Key_M, false},
        {Qt::NoModifier, 0, Qt::Key_M, false},
        {Qt::ControlModifier, 0, Qt::Key_N, false},
    };
    SessionPanel panel(nullptr, new QWidget);
    int minimized = 0;
    panel.onMinimize = [&] { ++minimized; };
    for (const Case& c : cases) {
        minimized = 0;
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, 0, 0, c.native, QString());
        QCoreApplication::sendEvent(&panel, &press);
        EXPECT_EQ(minimized, c.taken ? 1 : 0) << int(c.modifiers) << " native " << c.native;
        EXPECT_EQ(SessionPanel::isMinimizeKey(c.key, c.modifiers, c.native), c.taken);
    }

    minimized = 0;
    panel.show();
    panel.setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(minimized, 1);
    EXPECT_FALSE(panel.windowState() & Qt::WindowMinimized);
}

}  // namespace
}  // namespace norvex
