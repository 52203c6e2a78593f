/*
 * Turns store fields into the main column's visibility decisions and sentences. ColumnInputs::of
 * snapshots the store, columnLook maps that snapshot to which rows show, and the two sentence
 * functions give the deletion and silent-microphone texts. These are pure functions of their
 * inputs.
 */
#include "views/column/ColumnLook.h"

namespace norvex {

// Aggregate initialisation is positional, so this order must match the field order of
// ColumnInputs.
ColumnInputs ColumnInputs::of(const SessionStore& store)
{
    return {store.prefs().mic, store.prefs().micDismissed, store.meeting().has_value(), store.rec(),
            store.tavikMode(), store.info().owned,         store.tavikSpeaking(),       store.tavikWorking()};
}

ColumnLook columnLook(const ColumnInputs& in)
{
    ColumnLook look;
    // Both the retrying and the silent kinds count as a silent microphone; dismissing the banner
    // hides it for either kind.
    const bool silentMic = in.mic.kind == MicState::Kind::retrying || in.mic.kind == MicState::Kind::silent;
    look.micBanner = silentMic && !in.micDismissed;
    look.meetingRow = in.hasMeeting;
    // A paused recording still counts as live; only the ended state hides the same-call banner and
    // the mode row.
    const bool live = in.rec != SessionStore::Rec::ended;
    look.sameCallBanner = live;
    look.modeRow = live && in.tavikMode.has_value() && in.owned;
    // Speaking wins over working. With neither, strip stays empty and the strip hides.
    if (in.tavikSpeaking) {
        look.strip = "Tavik is speaking";
    } else if (in.tavikWorking) {
        look.strip = "Tavik is working";
    }
    return look;
}

std::optional<std::string> deletionSentence(SessionStore::Deletion deletion)
{
    switch (deletion) {
        case SessionStore::Deletion::deleting:
            return "This session is being deleted\u2026";
        case SessionStore::Deletion::deleted:
            return "This session was deleted. Nothing of it is kept.";
        // The none state falls out of the switch to the nullopt below, as does any value outside
        // the enum.
        case SessionStore::Deletion::none:
            break;
    }
    return std::nullopt;
}

MicBannerLook micBannerLook(const MicState& mic)
{
    // Retrying returns early, without the list of other users and without a Fix.
    if (mic.kind == MicState::Kind::retrying) {
        return {"norvex is getting silence from your microphone \u2014 trying again\u2026", false};
    }
    std::string also;
    if (!mic.users.empty()) {
        also = " Also using it: ";
        // For users {"A", "B"} the loop builds " Also using it: A, B."
        for (size_t i = 0; i < mic.users.size(); ++i) also += (i ? ", " : "") + mic.users[i];
        also += ".";
    }
    // Only this case offers Fix, and its sentence still carries the list of other users.
    if (mic.canReset) {
        return {"norvex can't hear your microphone." + also +
                    " norvex was re-signed since the microphone last worked, so this computer may still hold the old "
                    "permission. Fix: reset it and allow it again.",
                true};
    }
    // Nothing checks a microphone permission here, so the banner points at the input alone.
    return {"norvex can't hear your microphone \u2014 it sends silence." + also +
                " Check the input in Sound settings and that the microphone is not muted.",
            false};
}

}  // namespace norvex
