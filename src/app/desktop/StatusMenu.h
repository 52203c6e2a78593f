#pragma once

#include "platform/desktop/Alerts.h"
#include "platform/desktop/MenuEntry.h"

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// What choosing a status menu entry does; MenuEntry::command holds one of these.
enum class StatusCommand {
    none = 0,
    keepRecording,
    stopHere,
    removeBot,
    setTavikMode,  // value: the mode
    togglePause,
    toggleMicMute,
    primary,
    toggleSessionWindow,
    toggleIdleWindow,
    minimizeWindow,
    openSession,
    openWhiteboard,
    copyWhiteboardLink,
    openDocuments,
    openSite,
    signIn,
    signOut,
    removeVoiceAgent,
    addVoiceAgentToSession,  // value: the agent id
    addVoiceAgent,
    openScreenSettings,
    toggleLogin,
    toggleAutoRecord,
    toggleShowWindow,
    toggleKeyScreens,
    getLatest,
    about,
    quit,
};

StatusCommand commandOf(const MenuEntry& entry);

struct MenuWindowState {
    bool exists = false;
    bool shows = false;  // its panel or its mini bubble is visible
    bool isMini = false;
};

struct VoiceAgentOption {
    std::string id;
    std::string name;
};

// What the status menu shows, read from the app, its session store and its windows when it opens.
struct MenuState {
    std::optional<int> finishCountdown;
    std::optional<std::string> note;
    bool linked = false;
    bool paused = false;
    std::string elapsed;
    std::optional<std::string> videoApp;  // the application whose window is filmed
    bool micMuted = false;

    bool hasSession = false;  // a session store exists; the fields below up to the windows are its
    bool owned = false;
    std::optional<std::string> tavikMode;
    bool tavikCall = false;
    bool tavikWhyBot = false;
    bool sameCall = false;
    bool removable = false;
    bool leaving = false;
    std::optional<std::string> activeVoiceAgent;
    std::vector<VoiceAgentOption> voiceAgents;
    bool canPlay = false;

    MenuWindowState sessionWindow;
    MenuWindowState idleWindow;

    std::optional<std::string> account;  // empty: connected to the browser's sessions only
    bool voiceEnabled = false;

    bool keyScreens = true;
    bool videoWanted = false;
    bool screenRecordingAllowed = true;
    bool loginEnabled = false;
    bool autoRecord = true;
    bool showWindow = true;
    int cancelWindowSeconds = 30;
    std::string siteHost;  // of the first origin
};

// The status menu's entries, top to bottom.
std::vector<MenuEntry> statusMenu(const MenuState& state);

// Asked before the meeting bot is sent away; button 0 sends it.
Alert removeBotQuestion();
inline constexpr int kRemoveBotButton = 0;

}  // namespace norvex
