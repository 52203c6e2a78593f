// The camera tile's forms of the session window under openbox, on a small X server of the program's
// own: whichever corner of the screen the window sits in, each form opens wholly on the screen.
#include "RealWindowsFixture.h"

#include "support/Screenshots.h"
#include "views/assistant/TileForms.h"
#include "views/assistant/TileRow.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace norvex::test {
namespace {

// Moves the session panel into each corner of a screen too small for a form to fit below the
// panel, then opens both tile forms and checks where the X server shows them.
TEST_F(RealWindows, TheTileFormsOpenOnTheScreenInEveryCorner)
{
    // Tile can is true in this reply, so the tile row and its buttons are shown.
    http->replyFromNow("GET", live("/show"), HttpResponse{200, R"({"can":true,"showing":{}})"});
    http->replyFromNow("GET", site("/api/me/stills"), HttpResponse{200, "[]"});
    store->start();
    time->runUntilIdle();
    ASSERT_TRUE(store->tile().can());

    auto& windows = open(store);
    windows.show(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.panel()));
    auto* row = windows.panel()->findChild<TileRow*>();
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->isVisible());
    const QRect screen = windows.panel()->screen()->availableGeometry();
    // This precondition means the form cannot always open below; in some corners it must flip
    // above its button.
    ASSERT_LT(screen.height(), windows.panel()->frame().height() + row->cardForm->sizeHint().height())
        << "a screen small enough that no form fits below the window";

    // The panel keeps its size and only moves: right() + 1 − width puts its right edge on the
    // screen's right edge.
    const QSize panel = windows.panel()->frame().size();
    const struct {
        const char* name;
        QPoint at;
    } corners[] = {
        {"top-left", screen.topLeft()},
        {"top-right", {screen.right() + 1 - panel.width(), screen.top()}},
        {"bottom-left", {screen.left(), screen.bottom() + 1 - panel.height()}},
        {"bottom-right", {screen.right() + 1 - panel.width(), screen.bottom() + 1 - panel.height()}},
    };
    X11Probe x11;
    for (const auto& corner : corners) {
        const QRect frame(corner.at, panel);
        windows.panel()->setFrame(frame);
        // The next corner's check must not run until Qt reports the panel at the new frame.
        ASSERT_TRUE(frameBecomes(windows.panel(), frame)) << corner.name;
        for (auto [form, button] : {std::pair<TilePopupForm*, QPushButton*>{row->cardForm, row->cardButton},
                                    {row->videoForm, row->videoButton}}) {
            SCOPED_TRACE(std::string(corner.name) + " " + button->text().toStdString());
            click(button);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            // The form's frame is read from the X server rather than from Qt, so the server's
            // replies must arrive first.
            settle();
            const std::optional<QRect> shown = x11.frame(std::uint32_t(form->winId()));
            ASSERT_TRUE(shown);
            EXPECT_TRUE(screen.contains(*shown))
                << shown->x() << "," << shown->y() << " " << shown->width() << "x" << shown->height();
            const QRect anchor(button->mapToGlobal(QPoint(0, 0)), button->size());
            // The form touches its button's bottom edge when it opens below, or its top edge when
            // it opens above.
            EXPECT_TRUE(shown->top() == anchor.bottom() + 1 || shown->bottom() + 1 == anchor.top())
                << "the form opens against its button";
            if (form == row->cardForm && std::string(corner.name) == "top-right") {
                const QImage picture = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                EXPECT_TRUE(picture.save(QString::fromStdString(screenshotFolder() + "/tile-card-form-top-right.png")));
            }
            // Each form is hidden before the next opens, so only one form is on screen at a time.
            form->hide();
        }
    }
}

}  // namespace
}  // namespace norvex::test
