/*
 * Checks the Qt alert dialogs. ask() shows a QMessageBox without blocking and later calls the
 * callback once, with the index of the chosen button. Texts stay plain, the alert kind picks the
 * icon, and showAbout() lays out name, version and credits. Each test reaches the dialog through
 * lastBox() and closes it at the end.
 */
#include "platform/desktop/linux/QtAlerts.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace norvex;
using namespace norvex::test;

namespace {

// Its texts hold markup, a link and ampersands, so the tests can show they are displayed
// literally; index 1, Cancel, is both the default and the cancel button.
Alert linkQuestion()
{
    Alert alert;
    alert.message = "Record into a session on <b>app</b> & co?";
    alert.details = "A page asked. <a href=\"https://example.com\">details</a>";
    alert.buttons = {"Record & keep", "Cancel"};
    alert.defaultButton = 1;
    alert.cancelButton = 1;
    return alert;
}

// Matches the text as Qt stores it, so a literal & must be looked up doubled. Returns nullptr when
// no button matches or the match is not a QPushButton.
QPushButton* buttonTitled(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text) return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

}  // namespace

TEST(QtAlerts, AskReturnsAtOnceAndTheAnswerComesWithTheChoice)
{
    enum class Close { record, cancel, escape, closeWindow };
    const struct {
        Close how;
        int expected;
    } cases[] = {{Close::record, 0}, {Close::cancel, 1}, {Close::escape, 1}, {Close::closeWindow, 1}};
    for (const auto& c : cases) {
        QtAlerts alerts;
        std::vector<int> answers;
        alerts.ask(linkQuestion(), [&answers](int button) { answers.push_back(button); });
        QMessageBox* box = alerts.lastBox();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible()) << "shown without waiting for the answer";
        // An empty list right after ask() shows the call returned before any choice was made.
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(box->defaultButton(), buttonTitled(box, "Cancel"));
        switch (c.how) {
            case Close::record:
                buttonTitled(box, "Record && keep")->click();
                break;
            case Close::cancel:
                buttonTitled(box, "Cancel")->click();
                break;
            case Close::escape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Close::closeWindow:
                box->close();
                break;
        }
        // The wait is capped at 5 s; expecting exactly one element also catches a second call of
        // the callback.
        runEventsUntil([&answers] { return !answers.empty(); }, std::chrono::milliseconds(5000));
        EXPECT_EQ(answers, std::vector<int>{c.expected}) << static_cast<int>(c.how);
    }
}

TEST(QtAlerts, TextsShowAsTheyAre)
{
    QtAlerts alerts;
    // No callback is given, since only the texts are read.
    alerts.ask(linkQuestion(), nullptr);
    QMessageBox* box = alerts.lastBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    const QList<QLabel*> labels = box->findChildren<QLabel*>();
    int textLabels = 0;
    for (QLabel* label : labels) {
        if (label->text().isEmpty()) continue;  // the icon
        ++textLabels;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        EXPECT_FALSE(label->openExternalLinks());
    }
    // Two text labels: the message and the details.
    EXPECT_EQ(textLabels, 2);
    EXPECT_NE(buttonTitled(box, "Record && keep"), nullptr) << "the & stays a character, not a mnemonic";
    box->close();
}

TEST(QtAlerts, AQuestionShowsTheQuestionMarkAndAWarningTheWarningSign)
{
    const struct {
        Alert::Kind kind;
        QMessageBox::Icon icon;
    } cases[] = {{Alert::Kind::question, QMessageBox::Question}, {Alert::Kind::warning, QMessageBox::Warning}};
    for (const auto& c : cases) {
        QtAlerts alerts;
        Alert alert = linkQuestion();
        alert.kind = c.kind;
        alerts.ask(alert, nullptr);
        QMessageBox* box = alerts.lastBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), c.icon) << int(c.kind);
        box->close();
    }
}

TEST(QtAlerts, AboutShowsNameVersionAndCredits)
{
    QtAlerts alerts;
    alerts.showAbout({"norvex", "0.1.0 (?)", "Site: app.norvex.example\nLog: /tmp/x.log"});
    QMessageBox* box = alerts.lastBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), "About norvex");
    EXPECT_EQ(box->text(), "norvex");
    // The informative text is "Version ", the version, a blank line, then the credits as given.
    EXPECT_EQ(box->informativeText(), "Version 0.1.0 (?)\n\nSite: app.norvex.example\nLog: /tmp/x.log");
    box->close();
}
