#pragma once

namespace norvex {

// The app actions that a session window asks for through its store.
enum class MenuAction {
    openSite,
    about,
    latest,
    screenSettings,
    accessibilitySettings,
    fixMic,
    dismissMic,
    voiceAgent
};

}  // namespace norvex
