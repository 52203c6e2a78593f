/*
 * Tests TileRow, the row of controls over a TileSession, against a fixture that fakes the site's
 * HTTP replies, the clipboard and the image file chooser. The fixture starts the session from a
 * chosen show state, and the tests press buttons, fill forms or drop data, then read back the JSON
 * body of the POST the row sent. The checks cover labels and buttons following the state, each
 * action's request, the share box waiting for the site's answer, form palettes, and which drops
 * are taken.
 */
#include "assistant/PictureBytes.h"
#include "assistant/SiteFixture.h"
#include "assistant/TileSession.h"
#include "views/assistant/TileForms.h"
#include "views/assistant/TileRow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

using namespace norvex;

namespace {

struct RowFixture : test::SiteFixture {
    // Both fakes are shared with the session, so tests can put data on the clipboard and count how
    // often the chooser was asked.
    std::shared_ptr<test::FakeClipboard> clipboard = std::make_shared<test::FakeClipboard>();
    std::shared_ptr<test::FakeImageFileChooser> chooser = std::make_shared<test::FakeImageFileChooser>();
    // Members are built in declaration order, so the session exists before the row takes its
    // address.
    TileSession tile{main, clipboard, chooser};
    TileRow row{&tile};

    RowFixture()
    {
        // POSTs to the live show endpoint get an empty 204 so actions succeed, and the preset list
        // starts empty.
        http->replyFromNow("POST", live("/show"), HttpResponse{204, ""});
        http->replyFromNow("GET", site("/api/me/stills"), HttpResponse{200, "[]"});
        state(R"({"can":true,"showing":{}})");
    }
    // Re-registers the GET reply, restarts the session from the provider and settles, so the row
    // shows that state before any assertion.
    void state(const std::string& reply)
    {
        http->replyFromNow("GET", live("/show"), HttpResponse{200, reply});
        tile.start(provider());
        settle();
    }
    // The body of the show request that the last action sent, if any.
    std::optional<Json::Value> shown()
    {
        // Settling first lets queued requests go out. The first POST found is returned, so callers
        // clear requests before the action they check.
        settle();
        for (const auto& request : http->requests())
            if (request.method == "POST") return Json::parse(request.body.value_or(""));
        return std::nullopt;
    }
};

}  // namespace

TEST(TileRow, ControlsFollowTheTile)
{
    RowFixture f;
    // Plain text status means names holding markup are shown literally rather than rendered.
    EXPECT_EQ(f.row.statusLine->text(), "Nothing shown");
    EXPECT_FALSE(f.row.clearButton->isEnabled());
    // The preset button stays hidden while the preset list is empty.
    EXPECT_FALSE(f.row.presetButton->isVisibleTo(&f.row));
    EXPECT_FALSE(f.row.errorLine->isVisibleTo(&f.row));
    EXPECT_EQ(f.row.statusLine->textFormat(), Qt::PlainText);

    // Preset names hold an ampersand and markup to check how menu text is escaped.
    f.http->replyFromNow("GET", f.site("/api/me/stills"),
                         HttpResponse{200, R"([{"id":"1","name":"Sales & Co"},{"id":"2","name":"<b>Bold</b>"}])"});
    f.state(R"({"can":false})");
    f.state(R"({"can":true,"presenting":true,"showing":{"kind":"image","by":"<i>Ann</i>"}})");
    // The "by" value keeps its tags as text, since the status line is plain text.
    EXPECT_EQ(f.row.statusLine->text(), "image, by <i>Ann</i>");
    EXPECT_TRUE(f.row.clearButton->isEnabled());
    EXPECT_TRUE(f.row.shareBox->isChecked());
    ASSERT_TRUE(f.row.presetButton->isVisibleTo(&f.row));
    const auto actions = f.row.presetMenu->actions();
    ASSERT_EQ(actions.size(), 2);
    // Qt menus read a single ampersand as a shortcut marker, so it is doubled to show literally.
    EXPECT_EQ(actions[0]->text(), "Sales && Co");

    f.http->clearRequests();
    actions[1]->trigger();
    EXPECT_EQ(f.shown(), (Json::Value{{"kind", "preset"}, {"id", "2"}}));
}

TEST(TileRow, EachButtonCallsItsAction)
{
    RowFixture f;
    f.state(R"({"can":true,"showing":{"kind":"card"}})");
    // A 2x2 PNG on the clipboard under image/png, sent by paste with that type.
    f.clipboard->byType["image/png"] = test::pictureBytes(2, 2, "PNG");

    f.http->clearRequests();
    f.row.pasteButton->click();
    EXPECT_EQ(f.shown()->value("type", ""), "image/png");

    f.row.imageButton->click();
    // The image button only asks the chooser here, once.
    EXPECT_EQ(f.chooser->asked, 1);

    f.http->clearRequests();
    f.row.clearButton->click();
    EXPECT_EQ(f.shown(), (Json::Value{{"kind", "clear"}}));

    // The share box asks, and changes only when the site says so.
    f.http->clearRequests();
    // Held replies keep the request open, so the busy state can be checked.
    f.http->holdReplies(true);
    f.row.shareBox->click();
    EXPECT_FALSE(f.row.shareBox->isChecked());
    EXPECT_FALSE(f.row.controls->isEnabled());  // busy
    EXPECT_TRUE(f.row.busyIndicator->isVisibleTo(&f.row));
    EXPECT_EQ(f.lastBody(), (Json::Value{{"kind", "present"}, {"on", true}}));
    // Held answers go out in order: the refusal to the present request, then the state refresh,
    // then the preset list.
    f.http->answer(HttpResponse{403, "Not allowed."});
    f.settle();
    f.http->answer(HttpResponse{200, R"({"can":true,"showing":{"kind":"card"}})"});
    f.settle();
    f.http->answer(HttpResponse{200, "[]"});  // the presets, still none
    f.settle();
    // The box stays unchecked because the site refused, and the error line shows the reply body.
    EXPECT_FALSE(f.row.shareBox->isChecked());
    EXPECT_TRUE(f.row.controls->isEnabled());
    EXPECT_TRUE(f.row.errorLine->isVisibleTo(&f.row));
    EXPECT_EQ(f.row.errorLine->text(), "Not allowed.");
}

TEST(TileRow, CardAndVideoForms)
{
    RowFixture f;
    TileCardForm& card = *f.row.cardForm;
    f.row.cardButton->click();
    EXPECT_TRUE(card.isVisible());
    // A title of only whitespace leaves the show button disabled.
    card.titleField->setText("  \t ");
    EXPECT_FALSE(card.showButton->isEnabled());
    card.titleField->setText("  Agenda ");
    card.linesEditor->setPlainText(" first  point \n\n \t\nsecond");
    card.accentSwitch->setChecked(true);
    f.http->clearRequests();
    card.showButton->click();
    EXPECT_FALSE(card.isVisible());
    // The title is trimmed, lines are trimmed at their ends with blank ones dropped, inner spaces
    // are kept, and the accent switch gives tone accent.
    EXPECT_EQ(f.shown(),
              (Json::Value{
                  {"kind", "card"}, {"title", "Agenda"}, {"tone", "accent"}, {"lines", {"first  point", "second"}}}));
    EXPECT_EQ(card.titleField->text(), "  Agenda ");  // kept for the next card

    TileVideoForm& video = *f.row.videoForm;
    // Video defaults: loop on, sound off.
    EXPECT_TRUE(video.loopSwitch->isChecked());
    EXPECT_FALSE(video.soundSwitch->isChecked());
    video.urlField->setText(" https://v.example/a.mp4");
    EXPECT_FALSE(video.showButton->isEnabled());
    video.urlField->setText("HTTPS://v.example/a.mp4 ");
    EXPECT_TRUE(video.showButton->isEnabled());
    f.http->clearRequests();
    video.showButton->click();
    // The URL is sent without its trailing space and with the scheme as typed.
    EXPECT_EQ(f.shown(),
              (Json::Value{{"kind", "video"}, {"url", "HTTPS://v.example/a.mp4"}, {"loop", true}, {"sound", false}}));
}

// The forms are windows of their own, in the colours of the window the row is in.
TEST(TileRow, FormsTakeTheColoursOfTheirWindow)
{
    QWidget window;
    QPalette own = window.palette();
    own.setColor(QPalette::PlaceholderText, QColor(1, 2, 3));
    window.setPalette(own);
    RowFixture f;
    // The row joins the window only after it and its forms are built.
    f.row.setParent(&window);
    for (const QLineEdit* field : {f.row.cardForm->titleField, f.row.videoForm->urlField})
        EXPECT_EQ(field->palette().color(QPalette::PlaceholderText), QColor(1, 2, 3));
}

TEST(TileRow, DroppedFilesAndPictures)
{
    RowFixture f;
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.txt");
    const QString picture = dir.filePath("tile.png");
    const std::string png = test::pictureBytes(3, 3, "PNG");
    test::writeFile(text, "hello");
    test::writeFile(picture, png);

    QMimeData empty;
    // Data with neither URLs nor image data is refused.
    EXPECT_FALSE(TileRow::acceptsDrop(empty));

    QMimeData twoFiles;
    twoFiles.setUrls({QUrl::fromLocalFile(picture), QUrl::fromLocalFile(text)});
    ASSERT_TRUE(TileRow::acceptsDrop(twoFiles));
    f.http->clearRequests();
    f.row.takeDrop(twoFiles);
    // The PNG is sent as base64 of the file's exact bytes.
    EXPECT_EQ(f.shown()->value("data", ""), QByteArray::fromStdString(png).toBase64().toStdString());

    QMimeData textFile;
    textFile.setUrls({QUrl::fromLocalFile(text)});
    f.row.takeDrop(textFile);
    EXPECT_EQ(f.row.errorLine->text(), "That is not a PNG or JPEG image.");

    QMimeData missing;
    missing.setUrls({QUrl::fromLocalFile(dir.filePath("gone.png"))});
    f.row.takeDrop(missing);
    EXPECT_EQ(f.row.errorLine->text(), "Could not read that file.");

    // A picture dragged from a web page: its address is no file, so its data is used.
    QMimeData rawPicture;
    rawPicture.setUrls({QUrl("https://pictures.example/a.png")});
    rawPicture.setData("image/png", QByteArray::fromStdString(png));
    ASSERT_TRUE(TileRow::acceptsDrop(rawPicture));
    f.http->clearRequests();
    f.row.takeDrop(rawPicture);
    // The type comes from the MIME format the data was given under.
    EXPECT_EQ(f.shown()->value("type", ""), "image/png");
}
