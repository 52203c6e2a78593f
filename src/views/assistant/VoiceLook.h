#pragma once

#include <string>

namespace norvex {

class VoiceSession;

// What the voice row shows for the session's voice agent.
struct VoiceRowLook {
    enum class Content { update, active, pick };

    bool iconAccent = false;
    Content content = Content::pick;
    bool speakingDotAccent = false;
    bool removeEnabled = false;
    bool addEnabled = false;
    std::string hint;   // below the row while not empty
    std::string error;  // in red while not empty
    bool operator==(const VoiceRowLook&) const = default;
};

VoiceRowLook voiceRowLook(const VoiceSession& voice);

// What the same-call banner shows.
struct SameCallBannerLook {
    bool visible = false;
    std::string title;
    bool textOnlyLineVisible = false;
    bool leaveVisible = false;
    std::string leaveText;
    bool leaveEnabled = false;
    std::string error;
    bool operator==(const SameCallBannerLook&) const = default;
};

SameCallBannerLook sameCallBannerLook(const VoiceSession& voice);

}  // namespace norvex
