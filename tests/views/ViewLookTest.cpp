// What the views show, worked out from plain inputs: no widgets, no display.
#include "store/SessionStore.h"
#include "views/agents/AgentsLook.h"
#include "views/agents/CardLook.h"
#include "views/chat/ChatLook.h"
#include "views/column/ColumnLook.h"
#include "views/column/HeaderLook.h"
#include "views/column/MeetingRow.h"
#include "views/column/TabBarLook.h"
#include "views/display/BlockLook.h"
#include "views/display/DisplayLook.h"
#include "views/footer/EmailRow.h"
#include "views/footer/FooterLook.h"
#include "views/transcript/FollowRule.h"
#include "views/transcript/TranslateBar.h"

#include <gtest/gtest.h>

using namespace norvex;
using namespace std::chrono_literals;
using Rec = SessionStore::Rec;
using Delivery = SessionStore::Delivery;
using Deletion = SessionStore::Deletion;
using Tab = SessionStore::Tab;

// Expects the banner text and flag for each microphone state. Other apps using the microphone
// follow "Also using it:", joined with ", ". In these cases the flag is true only when silent's
// second argument is, and that case drops "it sends silence" and gives the re-signing advice
// instead of the input check.
TEST(MicSilentBanner, SentenceAndFixPerMicrophoneState)
{
    const std::string checkInput = " Check the input in Sound settings and that the microphone is not muted.";
    const std::string resigned =
        " norvex was re-signed since the microphone last worked, so this computer may still hold the old permission. "
        "Fix: reset it and allow it again.";
    const struct {
        MicState mic;
        MicBannerLook look;
    } cases[] = {
        {MicState::silent({}, false),
         {"norvex can't hear your microphone \u2014 it sends silence." + checkInput, false}},
        {MicState::silent({"Zoom", "Microsoft Teams"}, true),
         {"norvex can't hear your microphone. Also using it: Zoom, Microsoft Teams." + resigned, true}},
        {MicState::silent({"Zoom"}, false),
         {"norvex can't hear your microphone \u2014 it sends silence. Also using it: Zoom." + checkInput, false}},
        {MicState::retrying(), {"norvex is getting silence from your microphone \u2014 trying again\u2026", false}},
    };
    // Streams the expected text so a failing case shows the whole sentence.
    for (const auto& c : cases) EXPECT_EQ(micBannerLook(c.mic), c.look) << c.look.text;
}

// Checks columnLook against a table of inputs and looks. In these rows the first look field is
// true only for a silent or retrying microphone that is not dismissed, the third is false only
// once the recording has ended, and the last gives a status line where speaking wins over working.
TEST(MainColumn, RowRules)
{
    const struct {
        const char* label;
        ColumnInputs in;
        ColumnLook look;
    } cases[] = {
        {"recording, owned, mode known",
         {MicState::working(), false, true, Rec::recording, "voice", true, false, false},
         {false, true, true, true, std::nullopt}},
        {"mode known, nobody owns it",
         {MicState::working(), false, false, Rec::recording, "voice", false},
         {false, false, true, false, std::nullopt}},
        {"no mode yet",
         {MicState::working(), false, false, Rec::paused, std::nullopt, true},
         {false, false, true, false, std::nullopt}},
        {"silent microphone",
         {MicState::silent({}, false), false, false, Rec::recording, std::nullopt},
         {true, false, true, false, std::nullopt}},
        {"retrying microphone",
         {MicState::retrying(), false, false, Rec::recording, std::nullopt},
         {true, false, true, false, std::nullopt}},
        {"dismissed",
         {MicState::silent({"Zoom"}, true), true, false, Rec::recording, std::nullopt},
         {false, false, true, false, std::nullopt}},
        {"microphone off",
         {MicState::off(), false, false, Rec::recording, std::nullopt},
         {false, false, true, false, std::nullopt}},
        {"ended: header, tabs, page and footer only",
         {MicState::off(), false, false, Rec::ended, "text", true, false, false},
         {false, false, false, false, std::nullopt}},
        {"working",
         {MicState::off(), false, false, Rec::recording, std::nullopt, false, false, true},
         {false, false, true, false, "Tavik is working"}},
        {"speaking wins",
         {MicState::off(), false, false, Rec::recording, std::nullopt, false, true, true},
         {false, false, true, false, "Tavik is speaking"}},
    };
    for (const auto& c : cases) EXPECT_EQ(columnLook(c.in), c.look) << c.label;
}

// The clock runs from a fixed start and each case is checked at start + at. 59999 ms shows 0:59,
// so seconds are cut, not rounded. 310000 ms is 5 min 10 s. A time before the start shows 0:00.
TEST(HeaderBar, StatusAtEachMoment)
{
    const auto started = std::chrono::system_clock::time_point(1700000000s);
    const struct {
        const char* label;
        HeaderInputs in;
        std::chrono::milliseconds at;
        const char* status;
    } cases[] = {
        {"59.999 s", {Rec::recording, false, false, true, started, ""}, 59999ms, "Recording \u00B7 0:59"},
        {"60 s", {Rec::recording, false, false, true, started, ""}, 60000ms, "Recording \u00B7 1:00"},
        {"one hour", {Rec::recording, false, false, true, started, ""}, 3600000ms, "Recording \u00B7 1:00:00"},
        {"mic off", {Rec::recording, true, false, true, started, ""}, 12000ms, "Recording \u00B7 mic off \u00B7 0:12"},
        {"paused: the clock goes on", {Rec::paused, false, false, true, started, ""}, 310000ms, "Paused \u00B7 5:10"},
        {"ended", {Rec::ended, false, false, true, started, ""}, 310000ms, "Ended \u00B7 writing the notes\u2026"},
        {"finished", {Rec::ended, false, true, true, started, ""}, 310000ms, "Finished"},
        {"before started", {Rec::recording, false, false, true, started, ""}, -5000ms, "Recording \u00B7 0:00"},
        {"connection lost",
         {Rec::ended, false, false, true, started, "", Delivery::lost},
         310000ms,
         "Connection lost \u00B7 recording stopped"},
        {"connection lost, notes finished",
         {Rec::ended, false, true, true, started, "", Delivery::lost},
         310000ms,
         "Connection lost \u00B7 recording stopped"},
        {"audio held",
         {Rec::recording, false, false, true, started, "", Delivery::held},
         12000ms,
         "Recording \u00B7 0:12"},
        {"being deleted",
         {Rec::ended, false, false, true, started, "", Delivery::sending, Deletion::deleting},
         12000ms,
         "Cancelled \u00B7 deleting the session\u2026"},
        {"deleted, notes once begun",
         {Rec::ended, false, true, false, started, "Ferry", Delivery::sending, Deletion::deleted},
         12000ms,
         "Cancelled \u00B7 session deleted"},
    };
    for (const auto& c : cases) EXPECT_EQ(headerStatus(c.in, started + c.at), c.status) << c.label;
}

// Uses the same positional inputs as the status test. The recording case has the second input
// true, which the status test shows as mic off, and the fourth false, which here gives the
// reconnecting mark.
TEST(HeaderBar, ControlsFollowTheRecording)
{
    const auto now = std::chrono::system_clock::time_point(1700000000s);
    HeaderLook recording = headerLook({Rec::recording, true, false, false, now, "Ferry"}, now);
    EXPECT_EQ(recording.dot, HeaderLook::Dot::red);
    EXPECT_TRUE(recording.reconnecting);
    EXPECT_TRUE(recording.controls);
    EXPECT_EQ(recording.pauseSymbol, "pause.fill");
    EXPECT_EQ(recording.micSymbol, "mic.slash.fill");
    EXPECT_TRUE(recording.micOrange);
    EXPECT_TRUE(recording.titleRow);

    // Paused and connected: an orange dot, a resume symbol, a plain microphone, and no title row
    // because the title is empty.
    HeaderLook paused = headerLook({Rec::paused, false, false, true, now, ""}, now);
    EXPECT_EQ(paused.dot, HeaderLook::Dot::orange);
    EXPECT_EQ(paused.pauseSymbol, "play.fill");
    EXPECT_EQ(paused.pauseHelp, "Resume recording");
    EXPECT_EQ(paused.micSymbol, "mic.fill");
    EXPECT_FALSE(paused.micOrange);
    EXPECT_FALSE(paused.titleRow);

    // Once ended, the dot is gray and the controls go, even with the second input still true.
    HeaderLook ended = headerLook({Rec::ended, true, false, true, now, ""}, now);
    EXPECT_EQ(ended.dot, HeaderLook::Dot::gray);
    EXPECT_FALSE(ended.controls);

    // Its connection and its title are no more the person's concern.
    HeaderLook deleted =
        headerLook({Rec::ended, false, false, false, now, "Ferry", Delivery::sending, Deletion::deleted}, now);
    EXPECT_EQ(deleted.dot, HeaderLook::Dot::gray);
    EXPECT_FALSE(deleted.controls);
    EXPECT_FALSE(deleted.reconnecting);
    EXPECT_FALSE(deleted.titleRow);
}

// Held audio shows until the delivery state leaves held. When held and the stream is lost
// together, only the held note shows.
TEST(HeaderBar, HeldAudioShowsUntilTheSiteTakesIt)
{
    const auto now = std::chrono::system_clock::time_point(1700000000s);
    const struct {
        const char* label;
        Rec rec;
        Delivery delivery;
        bool connected;
        bool held;
        bool reconnecting;
    } cases[] = {
        {"recording, sent", Rec::recording, Delivery::sending, true, false, false},
        {"recording, held", Rec::recording, Delivery::held, true, true, false},
        {"paused, held", Rec::paused, Delivery::held, true, true, false},
        {"held and the stream lost: one note", Rec::recording, Delivery::held, false, true, false},
        {"sent, the stream lost", Rec::recording, Delivery::sending, false, false, true},
        {"ended", Rec::ended, Delivery::lost, true, false, false},
    };
    for (const auto& c : cases) {
        const HeaderLook look = headerLook({c.rec, false, false, c.connected, now, "", c.delivery}, now);
        EXPECT_EQ(look.held, c.held) << c.label;
        EXPECT_EQ(look.reconnecting, c.reconnecting) << c.label;
    }
}

TEST(TabBar, BadgesAndBusyDot)
{
    // Returns the agents pill, or a default pill if the bar has none, so that missing pills make
    // the checks fail.
    auto agents = [](const TabBarInputs& in) {
        for (const auto& pill : tabBarLook(in))
            if (pill.tab == Tab::agents) return pill;
        return TabPillLook{};
    };
    // The badge is the second input minus the third: 5 − 3 = 2. It is left off on the selected
    // pill, and also when the difference would be negative (2 − 3).
    EXPECT_EQ(agents({Tab::transcript, 3, 0, false}).badge, 3);
    EXPECT_EQ(agents({Tab::agents, 5, 3, false}).badge, std::nullopt);  // never on the chosen pill
    EXPECT_EQ(agents({Tab::summary, 5, 3, false}).badge, 2);
    EXPECT_EQ(agents({Tab::summary, 2, 3, false}).badge, std::nullopt);  // cards were removed
    EXPECT_TRUE(agents({Tab::agents, 0, 0, true}).working);
    EXPECT_TRUE(agents({Tab::agents, 0, 0, true}).selected);
    EXPECT_FALSE(agents({Tab::transcript, 0, 0, false}).working);

    std::vector<std::string> labels;
    // A true fifth input adds the fourth pill at the end. The check below shows three pills
    // without it.
    for (const auto& pill : tabBarLook({Tab::tavik, 0, 0, false, true})) labels.push_back(pill.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Transcript", "Agents", "Summary", "Tavik"}));
    EXPECT_EQ(tabBarLook({Tab::transcript, 0, 0, false, false}).size(), 3u);
}

TEST(MeetingRow, PeopleInOneLine)
{
    // The organiser flag adds "(organiser)", and all names join with ", ".
    MeetingInfo meeting{"Ferry", std::nullopt, std::nullopt, {{"Ann", true}, {"bo@x.example", false}, {"Cy", false}}};
    EXPECT_EQ(MeetingRow::people(meeting), "Ann (organiser), bo@x.example, Cy");
    // With no people the line is empty, and with no time, when() is empty too.
    const MeetingInfo titleOnly{"Ferry", std::nullopt, std::nullopt, {}};
    EXPECT_EQ(MeetingRow::people(titleOnly), "");
    EXPECT_EQ(titleOnly.when(), "");
}

TEST(TranscriptView, FollowRuleOverASequenceOfReports)
{
    // A viewport 500 high over content 2000 high: the end is reached at top −1500.
    const double viewport = 500;
    const struct {
        double top;
        double height;
        bool following;
    } steps[] = {
        {-1500, 2000, true},                        // at the end
        {-1502, 2000, true},                        // down
        {-1500, 2000, true},                        // up by 2: not more than 2
        {-1480, 2000, true},                        // up, but the end stays within 30
        {-1460, 2000, false},                       // up by 20, the end 40 below
        {-1460, 2100, false},                       // a new line: the height grows, the top stays
        {-1400, 2100, false}, {-1590, 2100, true},  // back within 30 of the end
        {-1590, 2200, true},                        // lines added at the end do not stop following
        {-1000, 2200, false},
    };
    // The starting offset 1500 equals −top of the first step, so that step counts as no movement.
    FollowState state;
    state.lastOffset = 1500;
    for (const auto& step : steps) {
        state = nextFollowState(state, {step.top, step.height}, viewport);
        EXPECT_EQ(state.following, step.following) << step.top << " " << step.height;
        // After every report, lastOffset becomes −top, whatever the follow result.
        EXPECT_EQ(state.lastOffset, -step.top);
    }
    // Goes the other way: offset 120 with a 1500 scroll range and a 500 viewport gives top −120
    // and content height 1500 + 500 = 2000.
    EXPECT_EQ(scrollBarMetrics(120, 1500, 500), (ScrollMetrics{-120, 2000}));
}

TEST(TranscriptView, LanguageMenu)
{
    // The entries are "Off" first, then each offered language under its own-language name, or
    // under its English name when that is empty, as for "fr".
    const std::vector<TranslateLanguage> offered = {{"de", "German", "Deutsch"}, {"fr", "French", ""}};
    using Entry = TranslateBarLook::Entry;
    const std::vector<Entry> entries = {{"off", "Off"}, {"de", "Deutsch"}, {"fr", "French"}};
    // The second argument is the remembered choice, the third another optional choice, and the
    // last a flag. The expected look gives the entries, the index of the marked entry, and whether
    // translation is on.
    EXPECT_EQ(translateBarLook(offered, "", std::nullopt, true), (TranslateBarLook{entries, 0, false}));
    // With no remembered choice, "fr" marks entry 2 and turns translation on.
    EXPECT_EQ(translateBarLook(offered, "", "fr", true), (TranslateBarLook{entries, 2, true}));
    // A remembered "off" wins over "fr": entry 0, translation off.
    EXPECT_EQ(translateBarLook(offered, "off", "fr", true), (TranslateBarLook{entries, 0, false}));
    // A remembered choice the site does not offer stays in effect and marks no entry.
    EXPECT_EQ(translateBarLook(offered, "ja", std::nullopt, false), (TranslateBarLook{entries, -1, false}));
}

TEST(AgentsView, HeaderTexts)
{
    // No results leaves the plain title. One result is singular, and more are plural.
    EXPECT_EQ(agentsCountText(0), "Agents");
    EXPECT_EQ(agentsCountText(1), "1 result, newest first");
    EXPECT_EQ(agentsCountText(12), "12 results, newest first");
    // A "research" busy key gets its own sentence. Any other key counts as one agent, and two
    // entries of any kind count as 2 agents.
    EXPECT_EQ(busyHeader({{"research", "t"}}), "Research working\u2026");
    EXPECT_EQ(busyHeader({{"L1", "t"}}), "1 agent working");
    EXPECT_EQ(busyHeader({{"research", "t"}, {"L1", "t"}}), "2 agents working");
}

TEST(AgentsView, ClockOfISOInAFixedZone)
{
    // Fixed-offset zones, given in seconds east of UTC, so the expected clocks do not depend on
    // the machine.
    const QTimeZone utc(0);
    const QTimeZone east(2 * 3600);
    const struct {
        const char* text;
        QTimeZone zone;
        const char* clock;
    } cases[] = {
        {"2026-10-17T12:03:15Z", utc, "12:03:15"},
        {"2026-10-17T12:03:15.123Z", utc, "12:03:15"},
        {"2026-10-17T12:03:15Z", east, "14:03:15"},
        {"2026-10-17T12:03:15+01:00", utc, "11:03:15"},
        {"12:03:15", utc, ""},
        {"2026-10-17", utc, ""},
        {"soon", utc, ""},
        {"", utc, ""},
    };
    // Fractional seconds are dropped, the time is shifted into the zone (Z at +2 h gives 14:03:15,
    // +01:00 in UTC gives 11:03:15), and text without a full date and time gives "".
    for (const auto& c : cases) EXPECT_EQ(clockOfISO(c.text, c.zone), c.clock) << c.text;
}

TEST(AgentsView, WindowChips)
{
    const QTimeZone utc(0);
    // Two displays. L2 has an empty agent name.
    const std::vector<DisplayMeta> displays = {{"L1", "Skeptic", "Claims", 2, ""}, {"L2", "", "Sums", 1, ""}};
    // The busy entry for research becomes a chip of its own ahead of the display chips. L1's busy
    // time cannot be parsed, and the third list gives the unread flags.
    const auto chips = windowChips({{"research", "2026-10-17T12:03:15Z"}, {"L1", "bad"}}, displays,
                                   {{"L1", false}, {"L2", true}}, utc);
    ASSERT_EQ(chips.size(), 3u);
    // The research chip has no id, is working, and shows its start clock.
    EXPECT_EQ(chips[0], (WindowChipLook{"", "Research", "", true, "Started 12:03:15", false}));
    // L1 is busy, but its bad time leaves "Started " followed by an empty clock.
    EXPECT_EQ(chips[1], (WindowChipLook{"L1", "Skeptic", "Open Skeptic's window: Claims", true, "Started ", false}));
    // L2 is not busy and is labelled by its title because its agent name is empty. Its unread flag
    // comes through in the last field.
    EXPECT_EQ(chips[2], (WindowChipLook{"L2", "Sums", "Open 's window: Sums", false, "", true}));
    EXPECT_TRUE(windowChips({}, {}, {}, utc).empty());
}

TEST(CardView, Rows)
{
    // A research card starts at 65000 ms, which is 65 s, shown as "1:05".
    AgentCard research{"c1", "Research", "fact", "Ferries run hourly", "", "", "", {}, {}, "supported", 65000, false};
    CardLook look = cardLook(research, std::nullopt, false);
    EXPECT_EQ(look.icon, "magnifyingglass");
    EXPECT_FALSE(look.accentBorder);
    EXPECT_FALSE(look.agentAsChip);
    EXPECT_EQ(look.kind, "fact");
    EXPECT_EQ(look.verdictColor, CardLook::Verdict::supported);
    EXPECT_EQ(look.windowId, std::nullopt);
    EXPECT_EQ(look.time, "1:05");

    const struct {
        const char* verdict;
        CardLook::Verdict color;
    } verdicts[] = {{"", CardLook::Verdict::none},
                    {"not-checkable", CardLook::Verdict::none},
                    {"contradicted", CardLook::Verdict::contradicted},
                    {"unclear", CardLook::Verdict::other}};
    for (const auto& v : verdicts) {
        research.verdict = v.verdict;
        EXPECT_EQ(cardLook(research, std::nullopt, false).verdictColor, v.color) << v.verdict;
    }

    // An agent-added card. With window metadata and the unread flag passed in, it gets the accent
    // border, the agent shown as a chip, the window id and the unread dot.
    AgentCard added{"c2", "Tavik", "", "", "", "fares", "Ann", {"web", "sheets"}, {}, "", 3725000, true};
    added.sources = {{"Site", "https://a.example/x"},
                     {"", "http://b.example"},
                     {"Mail", "mailto:a@b.example"},
                     {"Fourth", "https://d.example"},
                     {"Fifth", "https://e.example"}};
    look = cardLook(added, DisplayMeta{"L1", "Tavik", "Board", 3, ""}, true);
    EXPECT_EQ(look.icon, "person.crop.circle");
    EXPECT_TRUE(look.accentBorder);
    EXPECT_TRUE(look.agentAsChip);
    EXPECT_EQ(look.windowId, "L1");
    EXPECT_TRUE(look.unreadDot);
    // 3725000 ms is 3725 s, which is 1 h 2 min 5 s, so the time gains an hour field.
    EXPECT_EQ(look.time, "1:02:05");
    EXPECT_EQ(look.quote, "Ann: \u201Cfares\u201D");
    EXPECT_EQ(look.tools, "Used web, sheets");
    // Of the first three only the web addresses, and no later source takes a place.
    EXPECT_EQ(look.links,
              (std::vector<CardLook::Link>{{"Site", "https://a.example/x"}, {"http://b.example", "http://b.example"}}));
    // Without a speaker, the quote loses its "name: " prefix.
    added.speaker = "";
    EXPECT_EQ(cardLook(added, std::nullopt, false).quote, "\u201Cfares\u201D");
}

TEST(FooterView, FourSituations)
{
    using Last = FooterLook::LastButton;
    // Each case gives the footer inputs and the look expected from them. symbolAccent is checked
    // against the first input directly.
    const struct {
        const char* label;
        FooterInputs in;
        const char* symbol;
        const char* headline;
        std::optional<std::string> subline;
        bool accountButtons;
        Last last;
        bool email;
    } cases[] = {
        {"owned, signed in",
         {true, false, "ann@x.example", false, Rec::recording, MicState{}},
         "checkmark.icloud",
         "Saved to your account",
         "ann@x.example",
         true,
         Last::openInBrowser,
         true},
        {"owned, signed out",
         {true, false, std::nullopt, false, Rec::recording, MicState{}},
         "checkmark.icloud",
         "Saved to your account",
         std::nullopt,
         false,
         Last::openInBrowser,
         true},
        {"no claim key",
         {false, false, "ann@x.example", true, Rec::recording, MicState{}},
         "tray.and.arrow.down",
         "On the page that started it",
         "Open it in the browser to manage it.",
         false,
         Last::openInBrowser,
         false},
        {"claimed, signed out",
         {false, true, std::nullopt, false, Rec::recording, MicState{}},
         "tray.and.arrow.down",
         "Save this session",
         "Sign in to keep it, or email yourself the notes.",
         false,
         Last::signIn,
         true},
        {"claimed, signed in",
         {false, true, "ann@x.example", false, Rec::recording, MicState{}},
         "tray.and.arrow.down",
         "Signed in",
         "Saving this session to ann@x.example.",
         false,
         Last::none,
         true},
        {"claimed, browser sessions only",
         {false, true, "", false, Rec::recording, MicState{}},
         "tray.and.arrow.down",
         "Signed in",
         "Saving this session to your sessions.",
         false,
         Last::none,
         true},
        {"being saved",
         {false, true, "ann@x.example", true, Rec::recording, MicState{}},
         "tray.and.arrow.down",
         "Saving to your account\u2026",
         "Saving this session to ann@x.example.",
         false,
         Last::none,
         true},
    };
    // Reading down the table: owned sessions keep the accent cloud and the browser button, a
    // missing claim key drops the email row, and signing in on a claimed session removes the last
    // button.
    for (const auto& c : cases) {
        const FooterLook look = footerLook(c.in);
        EXPECT_EQ(look.symbol, c.symbol) << c.label;
        EXPECT_EQ(look.symbolAccent, c.in.owned) << c.label;
        EXPECT_EQ(look.headline, c.headline) << c.label;
        EXPECT_EQ(look.subline, c.subline) << c.label;
        EXPECT_EQ(look.accountButtons, c.accountButtons) << c.label;
        EXPECT_EQ(look.lastButton, c.last) << c.label;
        EXPECT_EQ(look.emailRow, c.email) << c.label;
    }
}

TEST(FooterView, RowsAndMicrophoneLine)
{
    // While recording, the two trailing true inputs turn on the voice and tile rows.
    FooterInputs in{true, false, std::nullopt, false, Rec::recording, MicState::working(), true, true};
    FooterLook look = footerLook(in);
    EXPECT_TRUE(look.voiceRow);
    EXPECT_TRUE(look.tileRow);
    EXPECT_EQ(look.micLine, "Microphone: working");
    EXPECT_EQ(look.micSymbol, "mic");
    EXPECT_FALSE(look.micOrange);

    // Ending the recording hides both rows, and a silent microphone names the other apps in the
    // microphone line.
    in.rec = Rec::ended;
    in.mic = MicState::silent({"Zoom", "Teams"}, false);
    look = footerLook(in);
    EXPECT_FALSE(look.voiceRow);
    EXPECT_FALSE(look.tileRow);
    EXPECT_EQ(look.micLine, "Microphone: silent \u00B7 also in use by Zoom, Teams");
    EXPECT_EQ(look.micSymbol, "mic.slash");
    EXPECT_TRUE(look.micOrange);

    in.mic = MicState::waiting();
    look = footerLook(in);
    EXPECT_EQ(look.micLine, "Microphone: waiting for an audio device\u2026");
    EXPECT_EQ(look.micSymbol, "mic.slash");
    EXPECT_TRUE(look.micOrange);

    // With the microphone off, the footer shows no microphone line at all.
    in.mic = MicState::off();
    EXPECT_EQ(footerLook(in).micLine, std::nullopt);
}

TEST(EmailRow, Plausible)
{
    // Spaces and tabs around the address are trimmed. A space inside it, a domain without a dot,
    // or a missing @ makes it fail.
    const struct {
        const char* field;
        bool plausible;
    } cases[] = {
        {"ann@x.example", true},   {"  ann@x.example\t", true}, {"ann @x.example", false},
        {"ann@example", false},    {"ann.x.example", false},    {"", false},
        {"ann@x.example\n", true},  // a line break is no blank; the store trims it
    };
    for (const auto& c : cases) EXPECT_EQ(EmailRow::plausible(c.field), c.plausible) << c.field;
}

TEST(TavikChatView, BubbleLinksAndSources)
{
    // Two transcript sources given in milliseconds, and six links of mixed schemes, including ones
    // with no host.
    ChatEntry entry{4,
                    "assistant",
                    "Fares rose.",
                    "",
                    "",
                    {{3725000, "Ann", "fares"}, {65000, "Bo", "rose"}},
                    {{"Prices", "https://a.example/p"},
                     {"", "http://b.example"},
                     {"Run me", "javascript:alert(1)"},
                     {"Mail", "mailto:a@b.example"},
                     {"File", "file:///etc/passwd"},
                     {"Broken", "https://"}}};
    const BubbleLook look = bubbleLook(entry);
    EXPECT_FALSE(look.user);
    EXPECT_EQ(look.asker, std::nullopt);
    // Each source reads "[clock] speaker: text", with the clock from milliseconds as on cards.
    EXPECT_EQ(look.sources, (std::vector<std::string>{"[1:02:05] Ann: fares", "[1:05] Bo: rose"}));
    // Only the first two links survive: script, mail and file schemes are dropped, and so is a web
    // address with no host. The untitled link takes its address as its title.
    EXPECT_EQ(look.links, (std::vector<ChatEntry::Link>{{"Prices", "https://a.example/p"},
                                                        {"http://b.example", "http://b.example"}}));

    // A user entry with a speaker names that speaker as the asker, and an empty speaker gives no
    // asker.
    ChatEntry asked{5, "user", "And now?", "call", "Ann", {}, {}};
    EXPECT_TRUE(bubbleLook(asked).user);
    EXPECT_EQ(bubbleLook(asked).asker, "Ann");
    asked.speaker = "";
    EXPECT_EQ(bubbleLook(asked).asker, std::nullopt);
}

TEST(DisplayView, HeaderAndStepper)
{
    // The title of a loaded display replaces the metadata title. "Removed" adds a suffix, and a
    // "rev/count" stepper appears only when there is more than one revision.
    const DisplayMeta meta{"L1", "Skeptic", "Claims", 5, ""};
    Display loaded;
    loaded.title = "Open claims";
    const struct {
        const char* label;
        DisplayMeta meta;
        std::int64_t rev;
        std::optional<Display> display;
        bool failed;
        bool removed;
        DisplayLook look;
    } cases[] = {
        {"single revision",
         {"L1", "", "Claims", 1, ""},
         1,
         std::nullopt,
         false,
         false,
         {"Claims", false, "", false, false, "", "", false, DisplayLook::Body::loading, false}},
        {"latest of five",
         meta,
         5,
         loaded,
         false,
         false,
         {"Open claims", true, "5/5", true, false, "Skeptic", "u", false, DisplayLook::Body::blocks, true}},
        {"first of five",
         meta,
         1,
         std::nullopt,
         true,
         false,
         {"Claims", true, "1/5", false, true, "Skeptic", "u", true, DisplayLook::Body::failed, false}},
        {"removed",
         meta,
         3,
         Display{},
         false,
         true,
         {"Claims (removed)", true, "3/5", true, true, "Skeptic", "u", true, DisplayLook::Body::blocks, true}},
    };
    for (const auto& c : cases) {
        // The updated flag is fed from the expected look itself, so that field only echoes the
        // input.
        EXPECT_EQ(displayLook(c.meta, c.rev, c.display, c.failed, c.removed, c.look.updated), c.look) << c.label;
    }
}

TEST(BlockView, NumbersAndChartSizes)
{
    // Numbers are rounded to two decimals with trailing zeros dropped (0.127 gives 0.13, 1.001
    // gives 1), and large values are written out in full rather than in exponent form.
    const struct {
        double value;
        const char* text;
    } numbers[] = {
        {3.0, "3"},
        {2.50, "2.5"},
        {0.127, "0.13"},
        {1.001, "1"},
        {0.001, "0"},
        {999999999999.0, "999999999999"},
        {1e12, "1000000000000"},
        {-7.0, "-7"},
    };
    for (const auto& n : numbers) EXPECT_EQ(BlockLook::number(n.value), n.text) << n.value;
    // The unit follows a space only when it is not empty.
    EXPECT_EQ(BlockLook::barAnnotation(12, "ms"), "12 ms");
    EXPECT_EQ(BlockLook::barAnnotation(12, ""), "12");
    EXPECT_EQ(BlockLook::barsChartHeight(0), 36);
    EXPECT_EQ(BlockLook::barsChartHeight(3), 92);

    // Categories come in order of first appearance across the series: a gives Mon and Wed, b adds
    // Tue, and its repeat of Mon is skipped.
    const std::vector<Display::Series> series = {{"a", {{"Mon", 1}, {"Wed", 2}}}, {"b", {{"Tue", 1}, {"Mon", 3}}}};
    EXPECT_EQ(BlockLook::lineCategories(series), (std::vector<std::string>{"Mon", "Wed", "Tue"}));
    // The legend shows only when there is more than one series.
    EXPECT_FALSE(BlockLook::lineLegendVisible({series[0]}));
    EXPECT_TRUE(BlockLook::lineLegendVisible(series));
    EXPECT_EQ(BlockLook::labelledCategories(3), (std::vector<size_t>{0, 1, 2}));
    // Three categories are all labelled, while 100 get five spread labels. The values match 99 · k
    // / 4 rounded for k = 0..4, such as 24.75 giving 25.
    EXPECT_EQ(BlockLook::labelledCategories(100), (std::vector<size_t>{0, 25, 50, 74, 99}));
    EXPECT_TRUE(BlockLook::labelledCategories(0).empty());
}
