/*
 * Handles a link of the app's scheme. readSchemeLink() sorts it into ignored, refused or accepted;
 * a refused link sets the refused note and re-renders, and an accepted one asks the person before
 * attaching its page. asking_ is shared with the pending answer, so a second accepted link is
 * dropped while a question is open, and the answer clears the flag whatever button was pressed.
 */
#include "app/desktop/tray/SessionLinks.h"

#include "app/core/App.h"
#include "app/desktop/SchemeLink.h"
#include "platform/desktop/Alerts.h"
#include "util/Log.h"

namespace norvex {

void SessionLinks::open(App& app, const std::string& link)
{
    const SchemeLink read = readSchemeLink(link);
    switch (read.kind) {
        case SchemeLink::Kind::ignored:
            return;
        case SchemeLink::Kind::refused:
            // A start still under way, or in its cancel window, needs its claim to delete its session.
            if (!app.state().start.starting && !app.state().start.countdown) app.state().start.claimKey.reset();
            refuse(app, link);
            return;
        case SchemeLink::Kind::accepted:
            break;
    }
    // Only accepted links reach this check, so a refused link still sets its note while a question
    // is open.
    if (*asking_) {
        log("link: dropped, a question about another link is open");
        return;
    }
    *asking_ = true;
    // The question tells whether a recording is already linked. The answer holds only a weak
    // pointer to the app and clears asking first, so even when the app is gone the next link can
    // ask again.
    alerts_->ask(linkQuestion(read.session, app.state().recording.link != nullptr),
                 [weak = app.weak_from_this(), asking = asking_, link, page = read.page,
                  beforeAttach = beforeAttach_](int button) {
                     *asking = false;
                     const std::shared_ptr<App> app = weak.lock();
                     if (!app) return;
                     if (button != kLinkRecordButton) {
                         log("link: not recorded, the question was cancelled");
                         return;
                     }
                     attach(*app, link, page, beforeAttach);
                 });
}

void SessionLinks::attach(App& app, const std::string& link, const std::string& page,
                          const std::function<void()>& beforeAttach)
{
    if (beforeAttach) beforeAttach();
    app.state().start.claimKey.reset();
    // A failed attach is reported the same way as a refused link.
    if (!app.attach(page, false, false)) refuse(app, link);
}

void SessionLinks::refuse(App& app, const std::string& link)
{
    // The note is set before render() so the status item shows it right away.
    app.state().recording.note = kRefusedLinkNote;
    log(refusedLinkLogLine(link));
    app.render();
}

}  // namespace norvex
