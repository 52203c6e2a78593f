/*
 * Widget tests for the voice-agent form view, its window wrapper, the voice row and the same-call
 * banner, each built over a real model and checked through its public child widgets. Views are
 * driven by emitting their signals directly or by clicking buttons, and settle then lets scripted
 * HTTP replies arrive. isVisibleTo is used because the views are never shown on screen.
 * BotViewFixture scripts the agent list and the send reply up front.
 */
#include "assistant/VoiceAgentModel.h"
#include "assistant/VoiceFixture.h"
#include "assistant/VoiceSession.h"
#include "views/assistant/SameCallBanner.h"
#include "views/assistant/VoiceAgentView.h"
#include "views/assistant/VoiceAgentWindow.h"
#include "views/assistant/VoiceRow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace norvex;
using Kind = VoiceAgentModel::Phase::Kind;

namespace {

struct BotViewFixture : test::SiteFixture {
    std::shared_ptr<test::FakeClipboard> clipboard = std::make_shared<test::FakeClipboard>();
    std::shared_ptr<test::FakeDefaults> defaults = std::make_shared<test::FakeDefaults>();
    // Records, in order, every URL the view hands to the browser opener.
    std::vector<QUrl> opened;

    BotViewFixture()
    {
        storeKey("k");
        http->replyFromNow(
            "GET", site("/api/me/voice-agents"),
            HttpResponse{200, R"({"enabled":true,"agents":[{"id":"a","name":"Ava"},{"id":"b","name":"Bo"}]})"});
        http->replyFromNow("POST", site("/api/bot/send"), HttpResponse{200, R"({"id":"d"})"});
    }
    std::unique_ptr<VoiceAgentModel> makeModel()
    {
        return std::make_unique<VoiceAgentModel>(connection, main, clipboard, defaults);
    }
    BrowserOpener browser()
    {
        return [this](const QUrl& url) { opened.push_back(url); };
    }
    // status and voice are raw JSON bodies. The status must carry token "t" for the voice URL
    // scripted here to match. Advancing 3000 ms lets the next poll fetch them.
    void joined(const std::string& status, const std::string& voice)
    {
        http->replyFromNow("GET", site("/api/bot/send/d"), HttpResponse{200, status});
        http->replyFromNow("GET", site("/api/live/t/voice"), HttpResponse{200, voice});
        time->advance(Millis(3000));
    }
};

}  // namespace

TEST(VoiceAgentView, FormSendsAndShowsEachPhase)
{
    BotViewFixture f;
    auto model = f.makeModel();
    VoiceAgentView view(model.get(), f.browser());
    EXPECT_FALSE(view.agentPicker->isVisibleTo(&view));
    EXPECT_FALSE(view.sendButton->isEnabled());
    EXPECT_TRUE(view.sendWithoutVoiceButton->isEnabled());

    model->open();
    f.settle();
    ASSERT_TRUE(view.agentPicker->isVisibleTo(&view));
    EXPECT_EQ(view.agentPicker->count(), 2);
    EXPECT_EQ(view.agentPicker->currentText(), "Ava");
    // Index 1 is Bo, so the model's agent id becomes "b".
    view.agentPicker->activated(1);
    EXPECT_EQ(model->agentId(), "b");

    view.linkField->setText("https://meet.google.com/x");
    // setText does not emit textEdited, so the signal is emitted by hand to push the link into the
    // model.
    view.linkField->textEdited(view.linkField->text());
    view.titleField->textEdited("Weekly");
    view.sendButton->click();
    // The body carries the picker's chosen id, which shows the view forwarded it.
    EXPECT_EQ(f.lastBody(),
              (Json::Value{{"meetingUrl", "https://meet.google.com/x"}, {"title", "Weekly"}, {"voiceAgentId", "b"}}));
    EXPECT_FALSE(view.linkField->isEnabled());
    EXPECT_FALSE(view.titleField->isEnabled());
    EXPECT_FALSE(view.buttonRow->isVisibleTo(&view));
    // The picker stays enabled while sending, even though the text fields lock.
    EXPECT_TRUE(view.agentPicker->isEnabled());
    EXPECT_TRUE(view.progressRow->isVisibleTo(&view));
    EXPECT_EQ(view.progressText->text(), "Sending…");

    f.settle();
    f.joined(R"({"status":"joined","token":"t"})", R"({"active":false})");
    EXPECT_TRUE(view.joinedBox->isVisibleTo(&view));
    EXPECT_FALSE(view.progressRow->isVisibleTo(&view));
    EXPECT_FALSE(view.openPageButton->isVisibleTo(&view));
    EXPECT_FALSE(view.activeRow->isVisibleTo(&view));
    EXPECT_TRUE(view.addAnotherButton->isVisibleTo(&view));

    // Add another returns the model to the form and keeps the previous link and title in the
    // fields.
    view.addAnotherButton->click();
    EXPECT_EQ(model->phase().kind, Kind::form);
    EXPECT_TRUE(view.buttonRow->isVisibleTo(&view));
    EXPECT_FALSE(view.joinedBox->isVisibleTo(&view));
    EXPECT_EQ(view.linkField->text(), "https://meet.google.com/x");
    EXPECT_EQ(view.titleField->text(), "Weekly");

    // A failure: red text, fields and buttons back.
    view.linkField->textEdited("https://example.com");
    // Unsupported links fail on the voiceless send too, and the form comes back editable.
    view.sendWithoutVoiceButton->click();
    EXPECT_TRUE(view.failureText->isVisibleTo(&view));
    EXPECT_EQ(view.failureText->text(), "Paste a Google Meet, Zoom or Teams link.");
    EXPECT_TRUE(view.linkField->isEnabled());
    EXPECT_TRUE(view.buttonRow->isVisibleTo(&view));
}

TEST(VoiceAgentView, JoinedOpensThePageAndRemovesTheAgent)
{
    BotViewFixture f;
    auto model = f.makeModel();
    VoiceAgentView view(model.get(), f.browser());
    model->setLink("https://zoom.us/j/1");
    model->send(false);
    f.settle();
    f.joined(R"({"status":"joined","token":"t","url":"https://x.example/r/t"})",
             R"({"active":true,"agent":{"name":"<b>Ava</b>"}})");
    ASSERT_TRUE(view.openPageButton->isVisibleTo(&view));
    ASSERT_TRUE(view.activeRow->isVisibleTo(&view));
    EXPECT_EQ(view.activeText->text(), "Voice agent: <b>Ava</b> \u2014");
    EXPECT_EQ(view.activeText->textFormat(), Qt::PlainText);

    view.openPageButton->click();
    EXPECT_EQ(f.opened, std::vector<QUrl>{QUrl("https://x.example/r/t")});

    // A 204 on the delete is enough to hide the active row.
    f.http->replyFromNow("DELETE", f.site("/api/live/t/voice"), HttpResponse{204, ""});
    view.removeButton->click();
    f.settle();
    EXPECT_FALSE(view.activeRow->isVisibleTo(&view));
}

TEST(VoiceAgentWindow, MadeOnceAndClosingStopsFollowing)
{
    BotViewFixture f;
    int made = 0;
    // The factory counts its calls, so the test can prove the model is built only once across
    // shows.
    VoiceAgentWindow window(
        [&] {
            ++made;
            return f.makeModel();
        },
        f.browser());
    // No widget exists until the first show.
    EXPECT_FALSE(window.window());
    window.show();
    f.settle();
    ASSERT_TRUE(window.window());
    EXPECT_EQ(window.window()->windowTitle(), "Send norvex notes");
    EXPECT_TRUE(window.window()->isVisible());
    EXPECT_EQ(window.model()->agents().size(), 2u);
    QWidget* first = window.window();
    // A second show reuses the same window and model.
    window.show();
    f.settle();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(window.window(), first);

    VoiceAgentModel& model = *window.model();
    model.setLink("https://zoom.us/j/1");
    model.send(false);
    f.settle();
    f.joined(R"({"status":"joined","token":"t"})", R"({"active":false})");
    ASSERT_TRUE(model.isPolling());

    // Closing hides the window and stops polling but keeps the joined phase. Showing it again
    // resumes polling without a new model.
    window.window()->close();
    EXPECT_FALSE(window.window()->isVisible());
    EXPECT_FALSE(model.isPolling());
    EXPECT_EQ(model.phase().kind, Kind::joined);

    window.show();
    f.settle();
    EXPECT_TRUE(model.isPolling());
    EXPECT_EQ(made, 1);
}

namespace {

struct VoiceViewFixture : test::VoiceFixture {
    // Two agents give the picker a second entry to choose.
    VoiceViewFixture() { offerAgents(R"({"enabled":true,"agents":[{"id":"a","name":"Ava"},{"id":"b","name":"Bo"}]})"); }
};

}  // namespace

TEST(VoiceRow, ShowsOneOfThreeContentsAndCallsTheModel)
{
    VoiceViewFixture f;
    VoiceRow row(&f.voice);
    f.state(R"({"canPlay":false})");
    EXPECT_TRUE(row.updateText->isVisibleTo(&row));
    EXPECT_FALSE(row.pickBox->isVisibleTo(&row));
    EXPECT_FALSE(row.activeBox->isVisibleTo(&row));
    EXPECT_FALSE(row.hint->isVisibleTo(&row));

    f.state("{}");
    ASSERT_TRUE(row.pickBox->isVisibleTo(&row));
    EXPECT_EQ(row.agentPicker->count(), 2);
    row.agentPicker->activated(1);
    EXPECT_EQ(f.voice.agentId(), "b");
    // Clearing the log makes the add POST the first sent request.
    f.http->clearRequests();
    f.http->holdReplies(true);
    row.addButton->click();
    EXPECT_EQ(f.sent().at(0), "POST " + f.live("/voice"));
    EXPECT_EQ(f.lastBody(), (Json::Value{{"agentId", "b"}}));
    EXPECT_FALSE(row.addButton->isEnabled());
    // The first held answer acknowledges the POST, and the second is the state reply that makes Bo
    // active.
    f.http->answer(HttpResponse{204, ""});
    f.settle();
    f.http->answer(HttpResponse{200, R"({"active":true,"agent":{"name":"Bo"},"speaking":true})"});
    f.settle();
    // Later scripted replies are answered directly again.
    f.http->holdReplies(false);

    ASSERT_TRUE(row.activeBox->isVisibleTo(&row));
    EXPECT_EQ(row.agentName->text(), "Bo");
    EXPECT_TRUE(row.hint->isVisibleTo(&row));
    // The fixture's microphone flag is left unset here, so the speakers hint is shown.
    EXPECT_EQ(row.hint->text(), "Only you can hear the agent. Install norvex Microphone so the call hears it too.");
    f.http->clearRequests();
    // The error body is shown as-is in the error line.
    f.http->replyFromNow("DELETE", f.live("/voice"), HttpResponse{500, "Try later."});
    row.removeButton->click();
    f.settle();
    EXPECT_EQ(f.sent().at(0), "DELETE " + f.live("/voice"));
    EXPECT_TRUE(row.errorLine->isVisibleTo(&row));
    EXPECT_EQ(row.errorLine->text(), "Try later.");
}

TEST(SameCallBanner, ConfirmedLeaveAndStop)
{
    VoiceViewFixture f;
    int stops = 0;
    bool answer = false;
    int asked = 0;
    // The second callback is the confirmation; it gets the parent widget and returns answer, so
    // each click's outcome is set beforehand.
    SameCallBanner banner(
        &f.voice, [&] { ++stops; },
        [&](QWidget*) {
            ++asked;
            return answer;
        });
    EXPECT_FALSE(banner.content->isVisibleTo(&banner));

    f.state(R"({"sameCallAsBot":{}})");
    ASSERT_TRUE(banner.content->isVisibleTo(&banner));
    EXPECT_TRUE(banner.textOnlyLine->isVisibleTo(&banner));
    EXPECT_FALSE(banner.leaveButton->isVisibleTo(&banner));
    // Stop runs its callback once and is not called again when the banner later hides.
    banner.stopButton->click();
    EXPECT_EQ(stops, 1);

    f.state(R"({"removableBot":true})");
    EXPECT_EQ(banner.title->text(), "Your meeting bot is in this call. This computer is also recording.");
    EXPECT_FALSE(banner.textOnlyLine->isVisibleTo(&banner));
    ASSERT_TRUE(banner.leaveButton->isVisibleTo(&banner));

    f.http->clearRequests();
    // A declined confirmation sends nothing and leaves the banner out of its confirming state.
    banner.leaveButton->click();  // cancelled
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(f.http->requests().empty());
    EXPECT_FALSE(f.voice.leaving());
    EXPECT_FALSE(banner.confirmingLeave());

    answer = true;
    f.http->replyFromNow("POST", f.live("/bot/leave"), HttpResponse{204, ""});
    banner.leaveButton->click();
    EXPECT_EQ(f.sent().at(0), "POST " + f.live("/bot/leave"));
    EXPECT_EQ(banner.leaveButton->text(), "Leaving…");
    EXPECT_FALSE(banner.leaveButton->isEnabled());

    // An empty state hides the banner without calling stop.
    f.state("{}");
    EXPECT_FALSE(banner.content->isVisibleTo(&banner));
    EXPECT_EQ(stops, 1);
}

TEST(SameCallBanner, GoingAwayWhileTheQuestionIsOpenSendsNothing)
{
    VoiceViewFixture f;
    // Built with new so the timer can delete it while the question is open.
    auto* banner = new SameCallBanner(&f.voice, [] {});
    f.state(R"({"removableBot":true})");
    ASSERT_TRUE(banner->leaveButton->isVisibleTo(banner));
    f.http->clearRequests();

    // The recording ends while the real question is open, and its owner drops the banner.
    QTimer::singleShot(0, [&banner] {
        delete banner;
        banner = nullptr;
    });
    banner->leaveButton->click();
    EXPECT_EQ(banner, nullptr);
    EXPECT_TRUE(f.http->requests().empty());
    EXPECT_FALSE(f.voice.leaving());
}
