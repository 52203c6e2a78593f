// What the settings page and its account sections show, as plain values.
#include "settings/look/AfterMeetingLook.h"
#include "settings/look/RouterLook.h"
#include "settings/look/SettingsLook.h"
#include "settings/look/TavikLook.h"

#include <gtest/gtest.h>

using namespace norvex;
using Rec = SessionStore::Rec;

namespace {

// Builds inputs where only the account, the notes-bot flag and a fixed site differ from the
// defaults, so each test sets just the fields it checks. The cases below use three account shapes:
// no value, an empty string and an address.
SettingsInputs inputs(std::optional<std::string> account, bool voiceAgents = false)
{
    SettingsInputs in;
    in.prefs.account = std::move(account);
    in.prefs.voiceAgents = voiceAgents;
    in.prefs.site = "https://app.norvex.example";
    return in;
}

}  // namespace

// The expected looks follow the account shape, not the flag. No value shows the sign-in button. An
// empty string shows the browser connection and an address shows itself by name, both with
// sign-out. The flag reaches the fourth field of the account look only when an account value is
// present, so the first case expects false though the flag is on. Only an address shows the keep
// block.
TEST(SettingsLook, AccountSectionPerAccount)
{
    const std::string signedInNote =
        "Notes are emailed to this address when a session ends, unless you turn it off for that session.";
    const struct {
        const char* label;
        std::optional<std::string> account;
        bool voiceAgents;
        AccountLook account_;
        bool keep;
    } cases[] = {
        {"not signed in, notes bot allowed",
         std::nullopt,
         true,
         {"Not signed in", "person.crop.circle", AccountLook::Button::signIn, false,
          "Sign in to keep your sessions, get the notes by email without typing an address and keep recordings."},
         false},
        {"browser only",
         "",
         false,
         {"Connected to your browser's sessions", "person.crop.circle.badge.checkmark", AccountLook::Button::signOut,
          false, std::nullopt},
         false},
        {"browser only with the notes bot",
         "",
         true,
         {"Connected to your browser's sessions", "person.crop.circle.badge.checkmark", AccountLook::Button::signOut,
          true, std::nullopt},
         false},
        {"an address",
         "ana@mail.example",
         false,
         {"Signed in as ana@mail.example", "person.crop.circle.badge.checkmark", AccountLook::Button::signOut, false,
          signedInNote},
         true},
        {"an address with the notes bot",
         "ana@mail.example",
         true,
         {"Signed in as ana@mail.example", "person.crop.circle.badge.checkmark", AccountLook::Button::signOut, true,
          signedInNote},
         true},
    };
    // SCOPED_TRACE adds the label to any failure in this iteration, so a failing row names its
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const SettingsLook look = settingsLook(inputs(c.account, c.voiceAgents));
        EXPECT_EQ(look.account, c.account_);
        EXPECT_EQ(look.keep.shown, c.keep);
    }
}

// Read the expected start blocks by position. The first field is true only once the recording has
// ended. The label turns to "Starting…" and the third field to false only while starting. The
// fourth field and the "Paused"/"Resume" pair change only while paused. The note passes through
// unchanged in every state.
TEST(SettingsLook, StartBlockFollowsTheRecordingAndTheNote)
{
    const struct {
        const char* label;
        Rec rec;
        bool starting;
        std::optional<std::string> note;
        StartBlockLook start;
    } cases[] = {
        {"ended",
         Rec::ended,
         false,
         std::nullopt,
         {true, "Start recording", true, false, "Recording", "Pause", std::nullopt}},
        {"starting",
         Rec::ended,
         true,
         std::nullopt,
         {true, "Starting…", false, false, "Recording", "Pause", std::nullopt}},
        {"recording with a note",
         Rec::recording,
         false,
         "The site asked to stop.",
         {false, "Start recording", true, false, "Recording", "Pause", "The site asked to stop."}},
        {"paused",
         Rec::paused,
         false,
         std::nullopt,
         {false, "Start recording", true, true, "Paused", "Resume", std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts from the signed-out base; only the recording state, the starting flag and the
        // note vary per case.
        SettingsInputs in = inputs(std::nullopt);
        in.rec = c.rec;
        in.prefs.starting = c.starting;
        in.prefs.note = c.note;
        EXPECT_EQ(settingsLook(in).start, c.start);
    }
}

// Checks one set of inputs against the back flag and four blocks, then changes three inputs to see
// which parts follow.
TEST(SettingsLook, SwitchesPermissionsVersionAndHeader)
{
    SettingsInputs in = inputs("ana@mail.example");
    // This number is written into the auto-record label as "(30 s to cancel)".
    in.cancelWindowSeconds = 30;
    in.prefs.keepAudio = true;
    in.prefs.autoRecord = false;
    in.prefs.keyScreens = true;
    in.prefs.showWindow = false;
    in.prefs.login = true;
    in.prefs.needsScreenPermission = true;
    in.prefs.needsAccessibility = true;
    in.prefs.version = "0.1.0 (7)";
    in.hasSession = true;
    SettingsLook look = settingsLook(in);
    EXPECT_TRUE(look.back);
    EXPECT_EQ(look.keep, (KeepLook{true, true, false}));
    // The flags after the label follow the inputs set above. The second pass checks two of them by
    // name: screenButton follows needsScreenPermission, while accessibilityButton stays on.
    EXPECT_EQ(look.recording, (RecordingLook{"Record calls automatically (30 s to cancel)", false, true, true, true}));
    EXPECT_EQ(look.thisApp, (ThisAppLook{false, true}));
    // The site is shown behind "Site: ", and a non-empty version comes back wrapped in an
    // optional.
    EXPECT_EQ(look.about, (AboutLook{"Site: https://app.norvex.example", std::string("0.1.0 (7)")}));

    // Without a session the back flag turns off. An empty version string gives no version at all
    // rather than an empty one.
    in.hasSession = false;
    in.prefs.needsScreenPermission = false;
    in.prefs.version = "";
    look = settingsLook(in);
    EXPECT_FALSE(look.back);
    EXPECT_FALSE(look.recording.screenButton);
    EXPECT_TRUE(look.recording.accessibilityButton);
    EXPECT_EQ(look.about.version, std::nullopt);
}

// The cases expect the entries to be the fixed steps 10, 15, 20, 30, 45 and 60 that lie within the
// bounds, plus both bounds and the pace itself, in ascending order. Pace 25 within 5 to 120 gives
// 5, 10, 15, 20, 25, 30, 45, 60, 120 with the pace at index 4. A pace outside its bounds, as 5
// below 10 or 400 above 300, is not added and selects -1.
TEST(RouterLook, EntriesAndSelection)
{
    const struct {
        RouterPace pace;
        std::vector<std::int64_t> values;
        int selected;
    } cases[] = {
        {{20, 10, 60}, {10, 15, 20, 30, 45, 60}, 2},
        {{25, 5, 120}, {5, 10, 15, 20, 25, 30, 45, 60, 120}, 4},
        {{90, 90, 300}, {90, 300}, 0},
        {{5, 10, 60}, {10, 15, 20, 30, 45, 60}, -1},
        {{400, 10, 300}, {10, 15, 20, 30, 45, 60, 300}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pace.sec);
        const RouterLook look = routerLook(c.pace);
        std::vector<std::int64_t> values;
        for (const auto& entry : look.entries) {
            values.push_back(entry.value);
            // Each label is the number followed by " seconds", checked for every entry rather than
            // against a list.
            EXPECT_EQ(entry.label, std::to_string(entry.value) + " seconds");
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(look.selected, c.selected);
    }
}

// With no optional field set, only the three switches show, no picker is built and there is no
// names row. Passing true as the second argument alone turns sameCall on.
TEST(TavikLook, ControlsPerPresentFieldAndPickerEntries)
{
    TavikPrefs bare;
    bare.listens = false;
    bare.voice = true;
    TavikLook look = tavikLook(bare, false);
    EXPECT_FALSE(look.listens);
    EXPECT_TRUE(look.voice);
    EXPECT_TRUE(look.live);
    EXPECT_FALSE(look.tools || look.stop || look.quiet || look.leave || look.camera);
    EXPECT_FALSE(look.namesRow);
    EXPECT_TRUE(tavikLook(bare, true).sameCall);

    // Each picker selects the position of its value in its own list, and the lists differ in
    // order. "owner" is index 1 in the stop list but index 0 in the leave list. "named" is the
    // second tools entry, which also brings the names row.
    TavikPrefs full = bare;
    full.callTools = "named";
    full.stopBy = "owner";
    full.quietBy = "everyone";
    full.leaveBy = "owner";
    full.avatar = "storybook";
    look = tavikLook(full, false);
    ASSERT_TRUE(look.tools && look.stop && look.quiet && look.leave && look.camera);
    EXPECT_TRUE(look.namesRow);
    const struct {
        // This is a reference into an optional held by look, so the loop must run before look is
        // assigned again further down.
        const TavikPickerLook& picker;
        const char* title;
        std::vector<std::string> labels;
        int selected;
    } pickers[] = {
        {*look.tools,
         "In calls, who may have Tavik use my tools",
         {"Only me", "Me and the people I name", "Anyone in the call",
          "Nobody: only the tools I give Tavik in a session"},
         1},
        {*look.stop, "Who can stop Tavik in a call", {"Everyone", "Only me"}, 1},
        {*look.quiet, "Who can make Tavik text only or quiet", {"Only me", "Everyone"}, 1},
        {*look.leave, "Who can make Tavik leave a call", {"Only me", "Everyone"}, 0},
        {*look.camera,
         "On the bot's camera",
         {"A different one each meeting", "Storybook Tavik", "Professional", "Marvin", "KIT", "HAL",
          "Off (pictures only)"},
         1},
    };
    for (const auto& p : pickers) {
        SCOPED_TRACE(p.title);
        EXPECT_EQ(p.picker.title, p.title);
        EXPECT_EQ(choiceLabels(p.picker.entries), p.labels);
        EXPECT_EQ(p.picker.selected, p.selected);
    }
    // Shows the values behind two labels: the last camera entry saves "off" and the last tools
    // entry saves "nobody".
    EXPECT_EQ(avatarChoices()[6].value, "off");
    EXPECT_EQ(callToolsChoices()[3].value, "nobody");

    // Values that match no entry select nothing, and "Only me" takes the names row away.
    full.callTools = "owner";
    full.avatar = "pirate";
    full.stopBy = "nobody";
    look = tavikLook(full, false);
    EXPECT_FALSE(look.namesRow);
    EXPECT_EQ(look.camera->selected, -1);
    EXPECT_EQ(look.stop->selected, -1);
}

TEST(AfterMeetingLook, FillContentAndBodies)
{
    const AfterMeeting::Server harbour{"T01", "Harbour team"};
    const AfterMeeting::Server ferry{"T02", "Ferry & co"};

    // A last error is set yet not shown, since without servers there is no Slack form and no error
    // line.
    AfterMeeting noServers;
    noServers.lastError = "channel_not_found";
    AfterMeetingLook look = afterMeetingLook(noServers, AfterMeetingFields::from(noServers));
    EXPECT_FALSE(look.slackForm);
    EXPECT_EQ(look.lastErrorLine, std::nullopt) << "no last error without servers";
    EXPECT_TRUE(look.servers.empty());

    AfterMeeting unset;
    unset.emailGuests = true;
    unset.servers = {harbour, ferry};
    // With no Slack record the fields default to the first server's id with an empty channel and
    // name. The picker therefore opens on index 0 and save stays off.
    const AfterMeetingFields first = AfterMeetingFields::from(unset);
    EXPECT_EQ(first, (AfterMeetingFields{"T01", "", ""}));
    look = afterMeetingLook(unset, first);
    EXPECT_TRUE(look.emailGuests);
    EXPECT_TRUE(look.slackForm);
    EXPECT_EQ(choiceLabels(look.servers), (std::vector<std::string>{"Harbour team", "Ferry & co"}));
    EXPECT_EQ(look.serverIndex, 0);
    EXPECT_FALSE(look.saveEnabled);
    EXPECT_FALSE(look.removeShown);

    // With a record, the fields copy its three values and the server index is found by id, here
    // T02 at index 1. Save and remove then show, and the error gets the "Last post failed: "
    // prefix.
    AfterMeeting set = unset;
    set.slack = AfterMeeting::Slack{"T02", "C0123", "notes"};
    set.lastError = "not_in_channel";
    const AfterMeetingFields filled = AfterMeetingFields::from(set);
    EXPECT_EQ(filled, (AfterMeetingFields{"T02", "C0123", "notes"}));
    look = afterMeetingLook(set, filled);
    EXPECT_EQ(look.serverIndex, 1);
    EXPECT_TRUE(look.saveEnabled);
    EXPECT_TRUE(look.removeShown);
    EXPECT_EQ(look.lastErrorLine, std::string("Last post failed: not_in_channel"));
    EXPECT_EQ(AfterMeetingFields::from(std::nullopt), AfterMeetingFields{});

    // The saved channel is trimmed of spaces and tabs, while the channel name goes out as typed. A
    // channel of blanks or an empty server id leaves save off, so no body is checked for those
    // rows.
    const struct {
        const char* label;
        AfterMeetingFields fields;
        bool saveEnabled;
        Json::Value body;
    } saves[] = {
        {"blanks around the channel",
         {"T01", " \tC0123\t ", "  notes  "},
         true,
         {{"slack", {{"serverId", "T01"}, {"channel", "C0123"}, {"channelName", "  notes  "}}}}},
        {"channel of blanks", {"T01", " \t ", "notes"}, false, Json::Value()},
        {"no server", {"", "C0123", ""}, false, Json::Value()},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.label);
        EXPECT_EQ(afterMeetingLook(unset, s.fields).saveEnabled, s.saveEnabled);
        if (s.saveEnabled) {
            EXPECT_EQ(slackSaveBody(s.fields), s.body);
        }
    }
    // Removing sends slack as null, and the e-mail switch sends a body with that one key.
    EXPECT_EQ(Json::compact(slackRemoveBody()), R"({"slack":null})");
    EXPECT_EQ(Json::compact(emailGuestsBody(false)), R"({"emailGuests":false})");

    // Only the Slack part decides a refill: the e-mail switch alone does not.
    AfterMeeting switched = set;
    switched.emailGuests = !set.emailGuests;
    switched.lastError.reset();
    EXPECT_EQ(SlackPart::of(switched), SlackPart::of(set));
    AfterMeeting removed = set;
    removed.slack.reset();
    EXPECT_NE(SlackPart::of(removed), SlackPart::of(set));
    // The Slack part of no record differs from that of a record with no Slack settings, so the two
    // are not treated alike.
    EXPECT_NE(SlackPart::of(std::nullopt), SlackPart::of(unset));
}
