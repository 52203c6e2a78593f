/*
 * Builds and drives the windows of one session store: the panel, the bubble shown while minimized,
 * and per-agent display panels. The constructor makes all the windows hidden, restores the
 * remembered minimized state and wires the store's and windows' callbacks through weak pointers.
 * `setMinimized` switches between panel and bubble by showing the incoming window transparent,
 * fading, then hiding the outgoing one in `finishFade` after `kFade`. `setExpanded` follows the
 * store's agent-setup mode by widening the panel and later restoring its saved frame.
 * `syncDisplays` is called after each visibility change so the display panels appear only beside
 * the full panel.
 */
#include "app/windows/SessionWindowController.h"

#include "app/windows/content/MiniView.h"
#include "app/windows/content/SessionRootView.h"
#include "app/windows/geometry/ScreenSpace.h"
#include "app/windows/panels/DisplayPanel.h"
#include "app/windows/panels/MiniPanel.h"
#include "app/windows/panels/SessionPanel.h"
#include "site/ElapsedClock.h"

#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>

namespace norvex {

namespace {

// "norvex", or the session's state after a dash, as the bubble's tooltip says it.
std::string tipText(const SessionStore& store, std::chrono::system_clock::time_point now)
{
    // Deletion is checked before recording, so a session that is being deleted reads "Deleting"
    // even while it records.
    if (!store.hasSession()) return "norvex";
    switch (store.deletion()) {
        case SessionStore::Deletion::deleting:
            return "norvex \u2014 Deleting";
        case SessionStore::Deletion::deleted:
            return "norvex \u2014 Deleted";
        case SessionStore::Deletion::none:
            break;
    }
    const auto elapsedMs = [&] {
        // Example: a session started 90.5 s ago gives 90500 ms for `clock` to format.
        const double seconds = std::chrono::duration<double>(now - store.info().started).count();
        return static_cast<std::int64_t>(seconds * 1000);
    };
    switch (store.rec()) {
        case SessionStore::Rec::recording:
            return "norvex \u2014 Recording " + clock(elapsedMs());
        case SessionStore::Rec::paused:
            return "norvex \u2014 Paused " + clock(elapsedMs());
        case SessionStore::Rec::ended:
            break;
    }
    // Reached only for an ended recording.
    return store.finished() ? "norvex \u2014 Finished" : "norvex \u2014 Ended";
}

}  // namespace

SessionWindowController::SessionWindowController(std::shared_ptr<SessionStore> store, WindowServices services)
    : store_(std::move(store)),
      services_(std::move(services)),
      panelWrite_(services_.views.main, services_.views.clock, kQuietMoves, [this] { writePanelFrame(); })
{
    miniView_ = new MiniView(store_, services_.views);
    mini_ = std::make_unique<MiniPanel>(services_.hints, services_.views.main, miniView_);
    // The bubble is a `kSide` by `kSide` square.
    mini_->resize(MiniView::kSide, MiniView::kSide);
    rootView_ = new SessionRootView(store_, services_.views, services_.pages);
    panel_ = std::make_unique<SessionPanel>(services_.hints, services_.views.main, rootView_);

    const auto storedMini = services_.defaults->value(kMiniKey);
    // Starts minimized only with a session and a stored boolean true; a missing or non-boolean
    // value means the full panel.
    isMini_ = store_->hasSession() && storedMini && storedMini->is_boolean() && storedMini->get<bool>();
    // The panel gets its start frame now, before anything shows it.
    setFrameOf(*panel_, startFrame());

    // Each callback checks the `QPointer`, so a callback that fires after the controller is gone
    // does nothing.
    QPointer<SessionWindowController> weak(this);
    mini_->onTap = [weak] {
        if (weak) weak->setMinimized(false);
    };
    mini_->onMoved = [weak] {
        if (weak) weak->miniMoved();
    };
    panel_->onMinimize = [weak] {
        if (weak) weak->minimize();
    };
    store_->onMinimize = [weak] {
        if (weak) weak->minimize();
    };
    store_->onOpenDisplay = [weak](const std::string& id) {
        if (weak) weak->openDisplay(id);
    };
    connect(panel_.get(), &FloatingPanel::moved, this, &SessionWindowController::panelMoved);
    connect(panel_.get(), &FloatingPanel::visibilityChanged, this, &SessionWindowController::shownChanged);
    connect(mini_.get(), &FloatingPanel::visibilityChanged, this, &SessionWindowController::shownChanged);

    // The store's mode as it is now, then each change of it.
    watchedMode_ = store_->mode();
    setExpanded(watchedMode_ == SessionStore::Mode::agentSetup);
    // `windowChanged` also fires for changes other than the mode; only a real mode change widens
    // or restores the panel.
    connect(store_.get(), &SessionStore::windowChanged, this, [this] {
        if (store_->mode() == watchedMode_) return;
        watchedMode_ = store_->mode();
        setExpanded(watchedMode_ == SessionStore::Mode::agentSetup);
    });
    followScreens();
}

SessionWindowController::~SessionWindowController()
{
    // The windows hide as they go; whoever listens may be going too.
    blockSignals(true);
    tipTimer_.cancel();
    movingTimer_.cancel();
}

bool SessionWindowController::isShown() const
{
    // Display panels do not count as shown.
    return panel_->isVisible() || mini_->isVisible();
}

DisplayPanel* SessionWindowController::displayPanel(const std::string& id) const
{
    auto found = displayPanels_.find(id);
    return found == displayPanels_.end() ? nullptr : found->second.get();
}

void SessionWindowController::show(bool expand)
{
    if (isMini_) {
        // Expanding from the bubble goes through `setMinimized`, which fades and saves the state.
        if (expand) {
            setMinimized(false);
        } else {
            showMini();
        }
        return;
    }
    // Placed before showing so it never appears off screen; `syncDisplays` comes after `show`
    // because it requires the panel visible.
    placePanel();
    panel_->show();
    panel_->raise();
    syncDisplays();
}

void SessionWindowController::hide()
{
    panel_->hide();
    mini_->hide();
    tipTimer_.cancel();
    // With the panel hidden, `syncDisplays` hides every display panel.
    syncDisplays();
}

void SessionWindowController::minimize()
{
    // Agent setup is left first: the mode goes back to normal, the setup error is cleared and the
    // panel narrowed, so restoring it later shows the normal panel.
    if (store_->mode() == SessionStore::Mode::agentSetup) {
        store_->setMode(SessionStore::Mode::normal);
        store_->setSetupError("");
        setExpanded(false);
    }
    setMinimized(true);
}

void SessionWindowController::setMinimized(bool minimized)
{
    // A repeated request changes nothing and starts no fade.
    if (minimized == isMini_) return;
    isMini_ = minimized;
    // The state is remembered only for a real session, matching the constructor's check.
    if (store_->hasSession()) services_.defaults->set(kMiniKey, minimized);

    if (minimized) {
        // The restored window opens on the session's column.
        if (store_->hasSession()) store_->setShowSettings(false);
        showMini();
        // `isMini_` is already true here, so this hides the display panels.
        syncDisplays();
        // The bubble starts transparent; `fade` brings it to full opacity, or sets it at once
        // without a compositor.
        mini_->setWindowOpacity(0);
        fade(panel_.get(), mini_.get());
    } else {
        tipTimer_.cancel();
        placePanel();
        panel_->setWindowOpacity(0);
        panel_->show();
        panel_->raise();
        syncDisplays();
        fade(mini_.get(), panel_.get());
    }
    Q_EMIT shownChanged();
    QPointer<SessionWindowController> weak(this);
    // Runs after `kFade` whether or not an animation ran, and carries the target state so an
    // outdated call can be recognized.
    services_.views.main->after(kFade, [weak, minimized] {
        if (weak) weak->finishFade(minimized);
    });
}

void SessionWindowController::fade(QWidget* out, QWidget* in)
{
    // Stopping the running group deletes it (`DeleteWhenStopped`), and its `destroyed` handler
    // clears `fade_`.
    if (fade_) fade_->stop();
    // The look only, and only where a compositor draws opacity; the switch's end runs on the
    // scheduler either way.
    if (!services_.hints || !services_.hints->opacityShows()) {
        out->setWindowOpacity(0);
        in->setWindowOpacity(1);
        return;
    }
    auto* group = new QParallelAnimationGroup(this);
    for (const auto& [window, target] : {std::pair{out, 0.0}, std::pair{in, 1.0}}) {
        auto* animation = new QPropertyAnimation(window, "windowOpacity", group);
        animation->setDuration(int(kFade.count()));
        animation->setEndValue(target);
        group->addAnimation(animation);
    }
    fade_ = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
    // Cleared only if no newer group has replaced it in the meantime.
    connect(group, &QObject::destroyed, this, [this, group] {
        if (fade_ == group) fade_ = nullptr;
    });
}

void SessionWindowController::finishFade(bool minimized)
{
    // A later switch owns the windows now.
    if (minimized != isMini_) return;
    // Both windows go back to opacity 1 after the outgoing one is hidden, so the next `show`
    // starts visible.
    if (fade_) fade_->stop();
    QWidget* gone = minimized ? static_cast<QWidget*>(panel_.get()) : mini_.get();
    gone->hide();
    panel_->setWindowOpacity(1);
    mini_->setWindowOpacity(1);
}

void SessionWindowController::showMini()
{
    // The bubble is told whether opacity is drawn, using the same test as `fade`.
    mini_->setComposited(services_.hints && services_.hints->opacityShows());
    setFrameOf(*mini_, miniFrame());
    updateTip();
    mini_->show();
    mini_->raise();
    // Any earlier refresh is cancelled, so only one tooltip timer runs at a time.
    tipTimer_.cancel();
    QPointer<SessionWindowController> weak(this);
    tipTimer_ = services_.views.main->every(kTipInterval, kTipInterval, Millis(100), [weak] {
        if (weak) weak->updateTip();
    });
}

void SessionWindowController::updateTip()
{
    // Wall time, because the session's `started` is a `system_clock` time.
    mini_->setToolTip(QString::fromStdString(tipText(*store_, services_.views.clock->wallNow())));
}

void SessionWindowController::setExpanded(bool on)
{
    // Repeated calls are no-ops, so the saved normal frame is never overwritten by the widened
    // one.
    if (on == expanded_) return;
    expanded_ = on;
    const ScreenSpace space = ScreenSpace::current();
    QRect target;
    if (on) {
        const Frame current = frameOf(*panel_);
        // The frame is saved in Qt's coordinates before widening; the widened target is computed
        // against the screen the panel is on.
        normalFrame_ = panel_->frame();
        target = space.toQt(widenedFrame(current, windowScreenFrame(current, services_.screens())));
    } else {
        // Without a saved frame, the start frame is used.
        target = normalFrame_.value_or(space.toQt(startFrame()));
        normalFrame_.reset();
    }
    // `moving()` reports true for `kMovingSettle` after this resize; the cancel restarts that
    // window on each change.
    moving_ = true;
    panel_->setFrame(target);
    movingTimer_.cancel();
    QPointer<SessionWindowController> weak(this);
    movingTimer_ = services_.views.main->after(kMovingSettle, [weak] {
        if (weak) weak->moving_ = false;
    });
}

}  // namespace norvex
