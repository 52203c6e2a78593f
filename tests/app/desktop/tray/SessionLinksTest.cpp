#include "app/desktop/tray/ShellFixture.h"

#include "app/desktop/SchemeLink.h"

#include <QUrl>

using namespace norvex;
using namespace norvex::test;

namespace {

class SessionLinksTest : public ShellFixture {
protected:
    static std::string linkTo(const std::string& page)
    {
        return "norvex-audio://attach?session=" + QUrl::toPercentEncoding(QString::fromStdString(page)).toStdString();
    }
};

}  // namespace

// Ignored links leave no trace, while refused ones set the note, log "refused attach: " and drop
// the claim key; neither kind ever raises a question or attaches.
TEST_F(SessionLinksTest, LinksThatAreNotAcceptableNeverAsk)
{
    const struct {
        const char* name;
        std::string link;
        bool refused;  // else ignored: nothing at all
    } cases[] = {
        {"another scheme", "https://app.norvex.example/r/" + kToken, false},
        {"another host", "norvex-audio://open?session=" + sessionPage(), false},
        {"no session item", "norvex-audio://attach", true},
        {"a page outside the site", linkTo("https://elsewhere.example/r/" + kToken), true},
        {"a plain http page", linkTo("http://app.norvex.example/r/" + kToken), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogTail tail;
        // The note is cleared and a claim key set before each case, so each case's effect is seen
        // on its own.
        state().recording.note.reset();
        state().start.claimKey = "claim-1";
        shell->openLink(c.link);
        EXPECT_EQ(alerts->asked.size(), 0u);
        EXPECT_EQ(state().recording.link, nullptr);
        EXPECT_EQ(state().recording.note,
                  c.refused ? std::optional<std::string>("That link is not a norvex session.") : std::nullopt);
        EXPECT_EQ(tail.added().find("refused attach: ") != std::string::npos, c.refused) << tail.added();
        EXPECT_EQ(state().start.claimKey.has_value(), !c.refused) << "a refused link forgets the claim key";
        if (c.refused) {
            EXPECT_EQ(item->shown.back().symbol, StatusSymbol::exclamationCircle) << "the note shows";
        }
    }
}

// A refusal forgets the claim key only when idle; a start in flight or a countdown still running
// keeps it.
TEST_F(SessionLinksTest, ARefusedLinkKeepsTheClaimOfAStartUnderWayOrInItsCancelWindow)
{
    const struct {
        const char* name;
        bool starting;
        std::optional<int> countdown;
        bool kept;
    } cases[] = {
        {"idle", false, std::nullopt, false},
        {"the start request under way", true, std::nullopt, true},
        {"the cancel window open", false, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state().start.claimKey = "claim-1";
        state().start.starting = c.starting;
        state().start.countdown = c.countdown;
        shell->openLink("norvex-audio://attach");
        EXPECT_EQ(state().start.claimKey.has_value(), c.kept);
    }
    // Leaves the start state idle again after the loop.
    state().start.starting = false;
    state().start.countdown.reset();
}

TEST_F(SessionLinksTest, ASessionLinkRecordsOnlyWhenTheQuestionSaysRecord)
{
    // Cancel, -1 (the question closed without a button) and Record are tried in turn; only Record
    // may attach.
    for (const int button : {kLinkCancelButton, -1, kLinkRecordButton}) {
        SCOPED_TRACE(button);
        state().start.claimKey = "claim-1";
        handed.clear();
        shell->openLink(linkTo(sessionPage()));
        // One open question per round, which also shows the previous round's answer closed its
        // question.
        ASSERT_EQ(alerts->openCount(), 1u);
        const Alert& question = alerts->asked.back();
        EXPECT_NE(question.message.find("app.norvex.example"), std::string::npos) << question.message;
        // Cancel is the default button, so a default press never records.
        EXPECT_EQ(question.defaultButton, kLinkCancelButton);
        alerts->answer(button);
        // Lets the attach that follows a Record answer run before the checks.
        time->runUntilIdle();
        if (button != kLinkRecordButton) {
            EXPECT_EQ(state().recording.link, nullptr);
            EXPECT_EQ(state().start.claimKey, "claim-1") << "Cancel changes nothing";
            EXPECT_TRUE(handed.empty());
            continue;
        }
        ASSERT_NE(state().recording.link, nullptr);
        EXPECT_EQ(state().recording.link->page(), sessionPage());
        EXPECT_FALSE(state().start.claimKey) << "a linked session is recorded without a claim";
        // The only thing handed on is `linkAttaching`, and nothing else goes first.
        EXPECT_EQ(handed, std::vector<std::string>{"linkAttaching"}) << "the cancel window closes first";
        EXPECT_FALSE(state().recording.note);
    }
}

// A link that arrives while a question is open is dropped and logged, and the open question warns
// that the running recording stops.
TEST_F(SessionLinksTest, OneQuestionAtATimeAndItSaysARunningRecordingStops)
{
    attachSession();
    LogTail tail;
    // The first link names the second origin and the dropped one the default, so the attached page
    // shows which of the two was kept.
    shell->openLink(linkTo(sessionPage(ORIGINS[1])));
    shell->openLink(linkTo(sessionPage()));
    ASSERT_EQ(alerts->asked.size(), 1u);
    EXPECT_NE(alerts->asked.front().details.find("The recording that runs now stops."), std::string::npos);
    EXPECT_NE(tail.added().find("link: dropped"), std::string::npos) << tail.added();

    alerts->answer(kLinkRecordButton);
    time->runUntilIdle();
    ASSERT_NE(state().recording.link, nullptr);
    EXPECT_EQ(state().recording.link->page(), sessionPage(ORIGINS[1])) << "the first link, not the dropped one";
    shell->openLink(linkTo(sessionPage()));
    // Once the first question is answered, a new link opens a new question.
    EXPECT_EQ(alerts->openCount(), 1u) << "a later link asks again";
}
