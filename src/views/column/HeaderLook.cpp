/*
 * Derives the header's look from a snapshot of store fields and a wall-clock moment.
 * HeaderInputs::of copies the fields, headerStatus picks the status line, and headerLook adds the
 * dot, controls, notes and title. Both functions are pure, so the same inputs and moment always
 * give the same look, which HeaderBar relies on to skip unchanged renders.
 */
#include "views/column/HeaderLook.h"

#include "site/ElapsedClock.h"

namespace norvex {

// Positional initialisation; the order must match HeaderInputs' fields.
HeaderInputs HeaderInputs::of(const SessionStore& store)
{
    return {store.rec(),          store.micMuted(),      store.finished(), store.connected(),
            store.info().started, store.summary().title, store.delivery(), store.deletion()};
}

// Checks run from strongest to weakest: deletion, then a lost connection after the end, then the
// end itself, and only then the elapsed clock.
std::string headerStatus(const HeaderInputs& in, std::chrono::system_clock::time_point now)
{
    using Rec = SessionStore::Rec;
    using Deletion = SessionStore::Deletion;
    if (in.deletion == Deletion::deleting) return "Cancelled \u00B7 deleting the session\u2026";
    if (in.deletion == Deletion::deleted) return "Cancelled \u00B7 session deleted";
    // A lost connection is reported only once the recording has ended; while live it shows as the
    // reconnecting note instead.
    if (in.rec == Rec::ended && in.delivery == SessionStore::Delivery::lost)
        return "Connection lost \u00B7 recording stopped";
    if (in.rec == Rec::ended) return in.finished ? "Finished" : "Ended \u00B7 writing the notes\u2026";
    // Whole milliseconds, cut toward zero; the clock shows anything below zero as 0:00.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - in.started).count();
    // Example: started 65.4 seconds before now gives 65400 ms, which goes to clock.
    const std::string elapsed = clock(ms);
    if (in.rec == Rec::paused) return "Paused \u00B7 " + elapsed;
    return in.micMuted ? "Recording \u00B7 mic off \u00B7 " + elapsed : "Recording \u00B7 " + elapsed;
}

HeaderLook headerLook(const HeaderInputs& in, std::chrono::system_clock::time_point now)
{
    using Rec = SessionStore::Rec;
    HeaderLook look;
    // Only recording gives red and paused gives orange; ended gives gray.
    look.dot = in.rec == Rec::recording ? HeaderLook::Dot::red
               : in.rec == Rec::paused  ? HeaderLook::Dot::orange
                                        : HeaderLook::Dot::gray;
    look.status = headerStatus(in, now);
    // A session being deleted is neither controlled nor followed any more.
    const bool kept = in.deletion == SessionStore::Deletion::none;
    look.controls = in.rec != Rec::ended && kept;
    // The audio matters more than the event stream: one note at a time fits the row.
    look.held = look.controls && in.delivery == SessionStore::Delivery::held;
    // Held suppresses reconnecting, so at most one orange note stands beside the status.
    look.reconnecting = !in.connected && !look.held && kept;
    if (look.controls) {
        const bool recording = in.rec == Rec::recording;
        look.pauseSymbol = recording ? "pause.fill" : "play.fill";
        look.pauseHelp = recording ? "Pause: nothing is recorded until you resume" : "Resume recording";
        look.micSymbol = in.micMuted ? "mic.slash.fill" : "mic.fill";
        look.micHelp = in.micMuted ? "Microphone off: only the computer's sound is recorded. Click to turn it back on"
                                   : "Microphone off: record only the computer's sound (a podcast, a video)";
        look.micOrange = in.micMuted;
    }
    // Title text is always copied, but its row shows only when there is a title and the session is
    // not being deleted.
    look.titleRow = !in.title.empty() && kept;
    look.title = in.title;
    return look;
}

}  // namespace norvex
