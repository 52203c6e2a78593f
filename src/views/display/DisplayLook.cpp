/*
 * Derives everything the display window's header and body show as one comparable value, from the
 * metadata, the shown revision and that revision's load state.
 */
#include "views/display/DisplayLook.h"

namespace norvex {

DisplayLook displayLook(const DisplayMeta& meta, std::int64_t rev, const std::optional<Display>& display, bool failed,
                        bool removed, const std::string& updated)
{
    DisplayLook look;
    look.title = display && !display->title.empty() ? display->title : meta.title;
    if (removed) look.title += " (removed)";
    // Rev 2 of 5 gives the counter "2/5" with both arrows enabled; rev 1 disables "earlier"; a
    // single revision hides the stepper.
    look.stepper = meta.rev >= 2;
    if (look.stepper) {
        look.counter = std::to_string(rev) + "/" + std::to_string(meta.rev);
        look.earlierEnabled = rev >= 2;
        look.laterEnabled = rev < meta.rev;
    }
    look.agent = meta.agent;
    look.updated = updated;
    look.olderVersion = rev != meta.rev;
    if (display) {
        look.body = DisplayLook::Body::blocks;
        look.nothingToShow = display->blocks.empty();
    } else {
        look.body = failed ? DisplayLook::Body::failed : DisplayLook::Body::loading;
    }
    return look;
}

}  // namespace norvex
