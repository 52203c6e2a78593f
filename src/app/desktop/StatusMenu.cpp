/*
 * Builds the status menu from a MenuState snapshot as a flat list of MenuEntry values, top to
 * bottom. statusMenu appends its fixed entries and calls the add* helpers in a fixed order. Each
 * helper checks its own conditions and may add nothing. Actions carry a StatusCommand cast to int,
 * which commandOf casts back when an entry is chosen, plus an optional string value for a mode or
 * an agent id. The file also builds the question asked before the meeting bot is removed.
 */
#include "app/desktop/StatusMenu.h"

namespace norvex {

namespace {

MenuEntry action(std::string title, StatusCommand command, std::string value = {})
{
    MenuEntry entry;
    entry.title = std::move(title);
    entry.command = static_cast<int>(command);
    entry.value = std::move(value);
    return entry;
}

// A toggle is an action with a check mark; its value stays empty.
MenuEntry toggle(std::string title, StatusCommand command, bool on)
{
    MenuEntry entry = action(std::move(title), command);
    entry.checked = on;
    return entry;
}

MenuEntry line(std::string title)
{
    MenuEntry entry;
    entry.kind = MenuEntry::Kind::line;
    entry.title = std::move(title);
    return entry;
}

MenuEntry separator()
{
    MenuEntry entry;
    entry.kind = MenuEntry::Kind::separator;
    return entry;
}

MenuEntry submenu(std::string title, std::vector<MenuEntry> entries)
{
    MenuEntry entry;
    entry.kind = MenuEntry::Kind::submenu;
    entry.title = std::move(title);
    entry.submenu = std::move(entries);
    return entry;
}

void addBotInCall(const MenuState& state, std::vector<MenuEntry>& menu)
{
    // Shown only for a linked recording with a session store, and only when either sameCall or
    // removable is set.
    if (!state.linked || !state.hasSession || !(state.sameCall || state.removable)) return;
    menu.push_back(line(state.sameCall
                            ? "Tavik is in this call through the meeting bot. This computer is also recording."
                            : "Your meeting bot is in this call. This computer is also recording."));
    menu.push_back(action("Stop recording on this computer", StatusCommand::stopHere));
    // While the bot is leaving, the remove action becomes a plain line, so it cannot be chosen
    // twice.
    if (state.removable) {
        menu.push_back(state.leaving ? line("Tavik is leaving the call…")
                                     : action("Remove Tavik from the call…", StatusCommand::removeBot));
    }
    menu.push_back(separator());
}

void addAssistantMode(const MenuState& state, std::vector<MenuEntry>& menu)
{
    if (!state.linked || !state.hasSession || !state.owned || !state.tavikMode) return;
    // With tavikWhyBot set and tavikCall unset, no mode can be picked: a single line replaces the
    // three toggles.
    if (state.tavikWhyBot && !state.tavikCall) {
        menu.push_back(line("Tavik: text only (the meeting bot speaks)"));
    } else {
        const std::string prefix = state.tavikCall ? "Tavik in this call" : "Tavik";
        const std::pair<const char*, const char*> modes[] = {
            {"voice", ": voice"}, {"text", ": text only"}, {"paused", ": paused"}};
        for (const auto& [mode, suffix] : modes) {
            // Each mode is a toggle, checked when it equals tavikMode, which the guard above
            // ensures is set. The mode string also goes into value for setTavikMode; for example,
            // tavikMode "text" checks "Tavik: text only".
            MenuEntry entry = toggle(prefix + suffix, StatusCommand::setTavikMode, *state.tavikMode == mode);
            entry.value = mode;
            menu.push_back(entry);
        }
    }
    menu.push_back(separator());
}

void addRecording(const MenuState& state, std::vector<MenuEntry>& menu)
{
    if (!state.linked) {
        menu.push_back(action("Start recording", StatusCommand::primary));
        return;
    }
    // A paused recording reads just "Paused"; a running one shows its elapsed text, as in
    // "Recording · 12:04".
    menu.push_back(line(state.paused ? "Paused" : "Recording · " + state.elapsed));
    // The filmed application is named only while the recording runs unpaused.
    if (state.videoApp && !state.paused) menu.push_back(line("Recording video of " + *state.videoApp));
    menu.push_back(action(state.paused ? "Resume recording" : "Pause", StatusCommand::togglePause));
    menu.push_back(
        action(state.micMuted ? "Turn the microphone back on" : "Microphone off (record only the computer's sound)",
               StatusCommand::toggleMicMute));
    // Start recording and Stop and finish both send primary; which one it means depends on whether
    // a recording is linked.
    menu.push_back(action("Stop and finish", StatusCommand::primary));
}

void addWindows(const MenuState& state, std::vector<MenuEntry>& menu)
{
    // The window that opening, hiding and minimizing act on: after a deletion that is still the
    // deleted session's, with no session store behind it.
    const MenuWindowState& inUse = state.sessionWindow.exists ? state.sessionWindow : state.idleWindow;
    // Session entries need both a session store and its window. Otherwise the idle window's toggle
    // is offered, reading "Open norvex window" even when no such window exists yet.
    if (state.hasSession && state.sessionWindow.exists) {
        menu.push_back(action(state.sessionWindow.shows ? "Hide the session window" : "Show the session window",
                              StatusCommand::toggleSessionWindow));
        menu.push_back(action("Open the session in the browser", StatusCommand::openSession));
        // The whiteboard and documents entries also need an account and an owned session.
        if (state.account && state.owned) {
            menu.push_back(action("Open the whiteboard in the browser", StatusCommand::openWhiteboard));
            menu.push_back(action("Copy the whiteboard link", StatusCommand::copyWhiteboardLink));
            menu.push_back(action("Open the session's documents in the browser", StatusCommand::openDocuments));
        }
    } else {
        const bool shows = inUse.exists && inUse.shows;
        menu.push_back(
            action(shows ? "Hide the norvex window" : "Open norvex window", StatusCommand::toggleIdleWindow));
    }
    menu.push_back(separator());

    // Minimize is offered only for a visible full window, not for a mini bubble, and it acts on
    // the window chosen above.
    if (inUse.exists && inUse.shows && !inUse.isMini) {
        MenuEntry minimize = action("Minimize window", StatusCommand::minimizeWindow);
        minimize.shortcut = "Ctrl+M";
        menu.push_back(minimize);
    }
}

void addAccount(const MenuState& state, std::vector<MenuEntry>& menu)
{
    if (!state.account) {
        menu.push_back(action("Sign in…", StatusCommand::signIn));
        return;
    }
    menu.push_back(
        line(state.account->empty() ? "Connected to your browser's sessions" : "Signed in as " + *state.account));
    if (state.voiceEnabled) {
        if (state.linked && state.hasSession) {
            // An active voice agent is offered for removal. Otherwise, when agents are listed and
            // canPlay is set, a submenu offers each agent with its id as the value.
            if (state.activeVoiceAgent) {
                menu.push_back(
                    action("Remove voice agent (" + *state.activeVoiceAgent + ")", StatusCommand::removeVoiceAgent));
            } else if (!state.voiceAgents.empty() && state.canPlay) {
                std::vector<MenuEntry> agents;
                for (const VoiceAgentOption& agent : state.voiceAgents) {
                    agents.push_back(action(agent.name, StatusCommand::addVoiceAgentToSession, agent.id));
                }
                menu.push_back(submenu("Add a voice agent to this session", std::move(agents)));
            }
        }
        // Sending notes to a meeting needs voice enabled but no linked recording.
        menu.push_back(action("Send norvex notes to a meeting…", StatusCommand::addVoiceAgent));
    }
    menu.push_back(action("Sign out", StatusCommand::signOut));
}

void addSettings(const MenuState& state, std::vector<MenuEntry>& menu)
{
    menu.push_back(submenu(
        "Settings",
        {
            toggle("Open at login", StatusCommand::toggleLogin, state.loginEnabled),
            toggle("Record calls automatically (" + std::to_string(state.cancelWindowSeconds) + " s to cancel)",
                   StatusCommand::toggleAutoRecord, state.autoRecord),
            toggle("Show the session window when recording starts", StatusCommand::toggleShowWindow, state.showWindow),
            toggle("Capture key screens", StatusCommand::toggleKeyScreens, state.keyScreens),
            separator(),
            line("Site: " + state.siteHost),
            action("Get the latest version…", StatusCommand::getLatest),
        }));
}

}  // namespace

StatusCommand commandOf(const MenuEntry& entry)
{
    return static_cast<StatusCommand>(entry.command);
}

std::vector<MenuEntry> statusMenu(const MenuState& state)
{
    std::vector<MenuEntry> menu;
    // The finish countdown and any note sit above everything else, each closed by a separator.
    if (state.finishCountdown) {
        menu.push_back(line("Call ended — finishing in " + std::to_string(*state.finishCountdown) + " s"));
        menu.push_back(action("Keep recording", StatusCommand::keepRecording));
        menu.push_back(separator());
    }
    if (state.note) {
        menu.push_back(line(*state.note));
        menu.push_back(separator());
    }
    addBotInCall(state, menu);
    addAssistantMode(state, menu);
    addRecording(state, menu);
    addWindows(state, menu);
    menu.push_back(action("Open norvex…", StatusCommand::openSite));
    addAccount(state, menu);
    // One permission entry covers both needs; when key screens are on it is named after them, even
    // if video is also wanted.
    if ((state.keyScreens || state.videoWanted) && !state.screenRecordingAllowed) {
        menu.push_back(
            action(std::string(state.keyScreens ? "Key screens" : "Video") + ": needs Screen Recording permission…",
                   StatusCommand::openScreenSettings));
    }
    addSettings(state, menu);
    menu.push_back(action("About norvex", StatusCommand::about));
    menu.push_back(separator());
    MenuEntry quit = action("Quit norvex", StatusCommand::quit);
    quit.shortcut = "Ctrl+Q";
    menu.push_back(quit);
    return menu;
}

Alert removeBotQuestion()
{
    Alert alert;
    alert.message = "Remove Tavik from the call?";
    alert.details =
        "The meeting bot says goodbye and leaves the call. Its notes are finished as usual; this computer keeps "
        "recording.";
    alert.buttons = {"Remove Tavik", "Cancel"};
    // Remove Tavik is the default, while Cancel at index 1 is what dismissing picks.
    alert.defaultButton = kRemoveBotButton;
    alert.cancelButton = 1;
    return alert;
}

}  // namespace norvex
