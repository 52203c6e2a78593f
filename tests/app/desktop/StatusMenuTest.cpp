/*
 * Checks statusMenu, which builds the status item's menu from a MenuState, by turning the entry
 * tree into lines of text and comparing them. The idle and fullest cases compare the whole menu in
 * order, with the same settings submenu and closing About and Quit entries. The other cases change
 * one base state and assert only that some lines appear and others do not. One case also checks
 * that entries carry the command and value that commandOf and value report.
 */
#include "app/desktop/StatusMenu.h"
#include "support/FullestMenuState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace norvex;
using Lines = std::vector<std::string>;

namespace {

// The menu as text: "---" a separator, "(…)" a line, "[x] " / "[ ] " a switch, " <Ctrl+Q>" a
// shortcut, "> " a submenu's entries.
void describe(const std::vector<MenuEntry>& entries, const std::string& indent, Lines& out)
{
    // Recurses into submenus with a longer indent, so each nesting level adds one "> " before its
    // entries.
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
            case MenuEntry::Kind::separator:
                out.push_back(indent + "---");
                break;
            case MenuEntry::Kind::line:
                out.push_back(indent + "(" + entry.title + ")");
                break;
            case MenuEntry::Kind::submenu:
                out.push_back(indent + entry.title + ":");
                describe(entry.submenu, indent + "> ", out);
                break;
            case MenuEntry::Kind::action: {
                // checked is optional: plain actions get no prefix, and switches get [x] or [ ]
                // from the value inside.
                std::string text = entry.checked ? (*entry.checked ? "[x] " : "[ ] ") : "";
                text += entry.title;
                if (!entry.shortcut.empty()) text += " <" + entry.shortcut + ">";
                out.push_back(indent + text);
                break;
            }
        }
    }
}

// Describes the whole menu of a state, starting at the top level with no indent.
Lines describe(const MenuState& state)
{
    Lines out;
    describe(statusMenu(state), "", out);
    return out;
}

bool has(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The idle base: nothing but a site host, which the settings submenu shows.
MenuState idle()
{
    MenuState state;
    state.siteHost = "app.norvex.example";
    return state;
}

MenuState withMenu(MenuState state, const std::function<void(MenuState&)>& change)
{
    change(state);
    return state;
}

// The settings submenu as both full-menu cases expect it. The automatic recording switch shows the
// cancel window in seconds, 30 here, while the last SectionsFollowTheirState row sets
// cancelWindowSeconds to 45.
const Lines kSettings = {
    "Settings:",
    "> [ ] Open at login",
    "> [x] Record calls automatically (30 s to cancel)",
    "> [x] Show the session window when recording starts",
    "> [x] Capture key screens",
    "> ---",
    "> (Site: app.norvex.example)",
    "> Get the latest version…",
};

// Concatenates the sections so each expected menu reads as top, settings and tail.
Lines joined(std::vector<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

TEST(StatusMenu, IdleAndSignedOut)
{
    // Signed out and idle, the menu offers starting, the window and sign-in before the settings.
    const Lines expected = joined({{"Start recording", "Open norvex window", "---", "Open norvex…", "Sign in…"},
                                   kSettings,
                                   {"About norvex", "---", "Quit norvex <Ctrl+Q>"}});
    EXPECT_EQ(describe(idle()), expected);
}

TEST(StatusMenu, EverySectionInOrder)
{
    // Built by a shared helper with every section shown; the lines below list those sections from
    // top to bottom.
    const MenuState state = test::fullestMenuState(2);
    const Lines expected = joined({
        {"(Call ended — finishing in 9 s)",
         "Keep recording",
         "---",
         "(The site will stop this recording in 5 minutes.)",
         "---",
         "(Your meeting bot is in this call. This computer is also recording.)",
         "Stop recording on this computer",
         "Remove Tavik from the call…",
         "---",
         "[ ] Tavik in this call: voice",
         "[x] Tavik in this call: text only",
         "[ ] Tavik in this call: paused",
         "---",
         "(Recording · 1:02:03)",
         "(Recording video of Zoom)",
         "Pause",
         "Microphone off (record only the computer's sound)",
         "Stop and finish",
         "Hide the session window",
         "Open the session in the browser",
         "Open the whiteboard in the browser",
         "Copy the whiteboard link",
         "Open the session's documents in the browser",
         "---",
         "Minimize window <Ctrl+M>",
         "Open norvex…",
         "(Signed in as ada@example.com)",
         "Add a voice agent to this session:",
         "> Agent 0",
         "> Agent 1",
         "Send norvex notes to a meeting…",
         "Sign out",
         "Key screens: needs Screen Recording permission…"},
        kSettings,
        {"About norvex", "---", "Quit norvex <Ctrl+Q>"},
    });
    EXPECT_EQ(describe(state), expected);

    // The entries carry what choosing them does.
    const std::vector<MenuEntry> menu = statusMenu(state);
    const auto modes = std::find_if(menu.begin(), menu.end(),
                                    [](const MenuEntry& e) { return e.title == "Tavik in this call: paused"; });
    ASSERT_NE(modes, menu.end());
    // The mode entry is found by its bare title; the checkbox prefix exists only in describe's
    // text.
    EXPECT_EQ(commandOf(*modes), StatusCommand::setTavikMode);
    EXPECT_EQ(modes->value, "paused");
    // By the expected order above, the first top-level submenu other than Settings is the agents
    // one.
    const auto agents = std::find_if(menu.begin(), menu.end(),
                                     [](const MenuEntry& e) { return !e.submenu.empty() && e.title != "Settings"; });
    ASSERT_NE(agents, menu.end());
    EXPECT_EQ(commandOf(agents->submenu[1]), StatusCommand::addVoiceAgentToSession);
    // The value is an id, agent-1, not the shown title Agent 1.
    EXPECT_EQ(agents->submenu[1].value, "agent-1");
}

TEST(StatusMenu, SectionsFollowTheirState)
{
    // A linked session with a session window and 42 s elapsed, the base that most rows change.
    const MenuState linked = withMenu(idle(), [](MenuState& s) {
        s.linked = true;
        s.hasSession = true;
        s.elapsed = "0:42";
        s.sessionWindow = {true, false, false};
    });
    // Each row lists lines that must appear and lines that must not, so the rest of the menu may
    // change without breaking it.
    const struct {
        const char* name;
        MenuState state;
        Lines present;
        Lines absent;
    } cases[] = {
        {"paused while filming",
         withMenu(linked,
                  [](MenuState& s) {
                      s.paused = true;
                      s.videoApp = "Zoom";
                  }),
         {"(Paused)", "Resume recording"},
         {"(Recording video of Zoom)", "Pause"}},
        {"microphone off",
         withMenu(linked, [](MenuState& s) { s.micMuted = true; }),
         {"Turn the microphone back on"},
         {}},
        {"bot in the same call, not removable",
         withMenu(linked, [](MenuState& s) { s.sameCall = true; }),
         {"(Tavik is in this call through the meeting bot. This computer is also recording.)",
          "Stop recording on this computer"},
         {"Remove Tavik from the call…", "(Tavik is leaving the call…)"}},
        {"bot leaving",
         withMenu(linked, [](MenuState& s) { s.removable = s.leaving = true; }),
         {"(Tavik is leaving the call…)"},
         {"Remove Tavik from the call…"}},
        {"assistant text only for the bot",
         withMenu(linked,
                  [](MenuState& s) {
                      s.owned = true;
                      s.tavikMode = "voice";
                      // With the reason set, the mode shows as a plain line and the voice switch
                      // is gone.
                      s.tavikWhyBot = true;
                  }),
         {"(Tavik: text only (the meeting bot speaks))"},
         {"[x] Tavik: voice"}},
        {"assistant outside the call",
         withMenu(linked,
                  [](MenuState& s) {
                      // Owned and without the reason, all three modes show as switches, with the
                      // current one checked.
                      s.owned = true;
                      s.tavikMode = "voice";
                  }),
         {"[x] Tavik: voice", "[ ] Tavik: text only", "[ ] Tavik: paused"},
         {}},
        {"assistant of a session not owned",
         withMenu(linked, [](MenuState& s) { s.tavikMode = "voice"; }),
         {},
         {"[x] Tavik: voice"}},
        {"browser sessions only",
         withMenu(idle(), [](MenuState& s) { s.account = ""; }),
         {"(Connected to your browser's sessions)", "Sign out"},
         {"Sign in…"}},
        {"active voice agent",
         withMenu(linked,
                  [](MenuState& s) {
                      // An active agent replaces the add submenu with a remove entry that names
                      // it.
                      s.account = "a@b.c";
                      s.voiceEnabled = true;
                      s.activeVoiceAgent = "Scribe";
                      s.voiceAgents = {{"1", "Scribe"}};
                      s.canPlay = true;
                  }),
         {"Remove voice agent (Scribe)", "Send norvex notes to a meeting…"},
         {"Add a voice agent to this session:"}},
        {"voice agents that cannot play",
         withMenu(linked,
                  [](MenuState& s) {
                      // Agents are known but canPlay stays false, so the add submenu stays hidden.
                      s.account = "a@b.c";
                      s.voiceEnabled = true;
                      s.voiceAgents = {{"1", "Scribe"}};
                  }),
         {"Send norvex notes to a meeting…"},
         {"Add a voice agent to this session:"}},
        {"whiteboard only for an owned session with an account",
         withMenu(linked, [](MenuState& s) { s.owned = true; }),
         {"Show the session window"},
         {"Open the whiteboard in the browser"}},
        {"idle window shown",
         withMenu(idle(),
                  [](MenuState& s) {
                      s.idleWindow = {true, true, false};
                  }),
         {"Hide the norvex window", "Minimize window <Ctrl+M>"},
         {}},
        {"idle window shown as the bubble",
         withMenu(idle(),
                  [](MenuState& s) {
                      // Unlike the row above, setting the third flag drops the minimize entry
                      // while the hide entry stays.
                      s.idleWindow = {true, true, true};
                  }),
         {"Hide the norvex window"},
         {"Minimize window <Ctrl+M>"}},
        {"session store without its window",
         withMenu(linked, [](MenuState& s) { s.sessionWindow = {}; }),
         {"Open norvex window"},
         {"Show the session window"}},
        {"video wanted without key screens",
         withMenu(idle(),
                  [](MenuState& s) {
                      // With key screens off and video wanted, the permission entry names video
                      // instead.
                      s.keyScreens = false;
                      s.videoWanted = true;
                      s.screenRecordingAllowed = false;
                  }),
         {"Video: needs Screen Recording permission…"},
         {}},
        {"neither key screens nor video",
         withMenu(idle(),
                  [](MenuState& s) {
                      // With neither wanted, no permission entry appears even though permission is
                      // missing.
                      s.keyScreens = false;
                      s.screenRecordingAllowed = false;
                  }),
         {},
         {"Video: needs Screen Recording permission…", "Key screens: needs Screen Recording permission…"}},
        {"another cancel window",
         withMenu(idle(), [](MenuState& s) { s.cancelWindowSeconds = 45; }),
         {"> [x] Record calls automatically (45 s to cancel)"},
         {}},
    };
    // Every row reports each missing or unwanted line by name.
    for (const auto& c : cases) {
        const Lines lines = describe(c.state);
        for (const std::string& line : c.present) EXPECT_TRUE(has(lines, line)) << c.name << ": lacks " << line;
        for (const std::string& line : c.absent) EXPECT_FALSE(has(lines, line)) << c.name << ": has " << line;
    }
}
