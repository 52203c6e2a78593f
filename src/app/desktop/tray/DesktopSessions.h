#pragma once

#include "app/desktop/StatusMenu.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

class AppStore;

// What the tray reads of a session store when it draws the status item or opens its menu.
struct StoreFacts {
    bool owned = false;                // the signed-in account owns the session
    std::string page;                  // the session's page
    std::optional<std::string> claim;  // the session's own claim key, while no account owns it
    std::optional<std::string> tavikMode;
    bool tavikCall = false;
    bool tavikWhyBot = false;
    // The session's voice model.
    bool sameCall = false;
    bool removable = false;
    bool leaving = false;
    std::optional<std::string> activeVoiceAgent;
    std::vector<VoiceAgentOption> voiceAgents;
    bool canPlay = false;
    bool operator==(const StoreFacts&) const = default;
};

// What the tray asks of a session store; `value` is the mode or the agent id where one is needed.
enum class StoreRequest {
    setTavikMode,
    openWhiteboard,
    copyWhiteboardLink,
    openDocuments,
    removeVoiceAgent,
    addVoiceAgent,
    removeBot,
};

// The windows of one store, as the tray drives them. Main thread.
class ShellWindow {
public:
    virtual ~ShellWindow() = default;
    // The bubble when minimized (the panel with `expand`), else the panel.
    virtual void show(bool expand) = 0;
    // Panel, bubble and display panels out of sight.
    virtual void hide() = 0;
    virtual void minimize() = 0;
    // Its panel or its bubble is visible.
    virtual bool isShown() const = 0;
    virtual bool isMini() const = 0;

    // Runs when isShown() or isMini() may have changed, also by the window's own doing (a tap on the
    // bubble, the panel's close button).
    std::function<void()> onChange;
};

// The session stores' desktop face: what they show, what they do, and their windows. Main thread.
class DesktopSessions {
public:
    virtual ~DesktopSessions() = default;

    // Nothing for a store this side does not know.
    virtual std::optional<StoreFacts> facts(const std::shared_ptr<AppStore>& store) = 0;
    // `changed` runs whenever the store's facts may have changed, for as long as the store lives;
    // nothing for a store this side does not know.
    virtual void watch(const std::shared_ptr<AppStore>& store, std::function<void()> changed) = 0;
    virtual void request(const std::shared_ptr<AppStore>& store, StoreRequest request, const std::string& value) = 0;
    // Null for a store this side does not know.
    virtual std::unique_ptr<ShellWindow> makeWindow(const std::shared_ptr<AppStore>& store) = 0;
};

}  // namespace norvex
