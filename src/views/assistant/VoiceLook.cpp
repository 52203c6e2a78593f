/*
 * Derives the voice row's look and the same-call banner's look from a VoiceSession, each as a
 * plain value that can be compared.
 */
#include "views/assistant/VoiceLook.h"

#include "assistant/VoiceSession.h"

namespace norvex {

VoiceRowLook voiceRowLook(const VoiceSession& voice)
{
    VoiceRowLook look;
    const bool active = voice.active().has_value();
    look.iconAccent = active;
    // canPlay is checked first, so an app that cannot play the agent shows the update text even
    // when an agent is active.
    if (!voice.canPlay()) {
        look.content = VoiceRowLook::Content::update;
    } else if (active) {
        look.content = VoiceRowLook::Content::active;
    } else {
        look.content = VoiceRowLook::Content::pick;
    }
    look.speakingDotAccent = voice.speaking();
    look.removeEnabled = !voice.busy();
    // Adding needs a picked agent as well as no request under way; removing needs only the latter.
    look.addEnabled = !voice.busy() && !voice.agentId().empty();
    if (active) {
        // With the virtual mic, the call hears the agent and speakers may feed it back; without
        // it, only the local listener hears it.
        look.hint = voice.virtualMic()
                        ? "Use headphones: on speakers your mic may hear the agent."
                        : "Only you can hear the agent. Install norvex Microphone so the call hears it too.";
    }
    look.error = voice.error();
    return look;
}

SameCallBannerLook sameCallBannerLook(const VoiceSession& voice)
{
    SameCallBannerLook look;
    // When the banner is hidden, every other field keeps its default, because the function returns
    // early.
    look.visible = voice.sameCall() || voice.removable();
    if (!look.visible) return look;
    look.title = voice.sameCall() ? "Tavik is in this call through the meeting bot. This computer is also recording."
                                  : "Your meeting bot is in this call. This computer is also recording.";
    look.textOnlyLineVisible = voice.sameCall();
    look.leaveVisible = voice.removable();
    look.leaveText = voice.leaving() ? "Leaving…" : "Remove Tavik from the call";
    look.leaveEnabled = !voice.leaving();
    look.error = voice.error();
    return look;
}

}  // namespace norvex
