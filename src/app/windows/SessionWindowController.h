#pragma once

#include "app/windows/QuietTimer.h"
#include "app/windows/WindowServices.h"
#include "app/windows/geometry/PanelGeometry.h"
#include "store/SessionStore.h"
#include "util/Scheduler.h"

#include <QObject>
#include <QRect>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractAnimation;
class QWidget;

namespace norvex {

class DisplayModel;
class DisplayPanel;
class FloatingPanel;
class MiniPanel;
class MiniView;
class SessionPanel;
class SessionRootView;

// The windows of one store: the session panel, the bubble that replaces it while minimized, and a
// panel per agent display the person opened. Places them on a screen and keeps them there,
// remembers their frames, fades between panel and bubble, widens the panel for agent setup and
// shows the display panels only beside the full panel. Main thread; every delay runs on the views'
// scheduler and holds the controller weakly.
class SessionWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr Millis kFade{200};
    static constexpr Millis kMovingSettle{500};
    static constexpr Millis kQuietMoves{500};
    static constexpr Millis kTipInterval{1000};
    static constexpr const char* kFrameKey = "sessionWindowFrame";
    static constexpr const char* kMiniKey = "sessionMini";
    static constexpr const char* kMiniOriginKey = "sessionMiniOrigin";
    static constexpr const char* kDisplayFramePrefix = "displayFrame.";

    // Makes the windows and takes the store's minimize and open-display callbacks; shows nothing.
    SessionWindowController(std::shared_ptr<SessionStore> store, WindowServices services);
    ~SessionWindowController() override;

    // Brings the window on screen: the bubble when minimized (restored to the panel with `expand`),
    // else the panel, placed on a screen and brought to the front, with its display panels.
    void show(bool expand);
    // Leaves agent setup, then shows the bubble.
    void minimize();
    void setMinimized(bool minimized);
    void openDisplay(const std::string& id);
    void syncDisplays();
    void showMini();
    // Hides the panel, the bubble and the display panels and stops the tooltip's refresh.
    void hide();
    // Brings every window (the panel, the bubble, the display panels and the pop-ups they show)
    // whole onto the screens after they changed, and remembers where the shown ones are now.
    void screensChanged();

    // The panel or the bubble is visible.
    bool isShown() const;
    bool isMini() const { return isMini_; }
    bool expanded() const { return expanded_; }
    bool moving() const { return moving_; }
    SessionPanel* panel() const { return panel_.get(); }
    MiniPanel* mini() const { return mini_.get(); }
    MiniView* miniView() const { return miniView_; }
    SessionRootView* rootView() const { return rootView_; }
    const std::vector<std::string>& openDisplays() const { return openDisplays_; }
    DisplayPanel* displayPanel(const std::string& id) const;

Q_SIGNALS:
    // What isShown() and isMini() tell may have changed: the panel or the bubble came or went, by
    // a call or by the person (a tap on the bubble, the panel's close button), or the window
    // switched between them.
    void shownChanged();

private:
    // Frames in the remembered coordinates.
    Frame frameOf(const FloatingPanel& window) const;
    void setFrameOf(FloatingPanel& window, const Frame& frame);
    Frame startFrame() const;
    Frame panelBase() const;
    Frame miniFrame() const;
    Frame displayStartFrame(const std::string& id) const;
    void placePanel();

    void setExpanded(bool on);
    void updateTip();
    void fade(QWidget* out, QWidget* in);
    void finishFade(bool minimized);

    DisplayPanel* makeDisplayPanel(const std::string& id, const std::shared_ptr<DisplayModel>& model);
    void displayClosed(const std::string& id);

    // Remembers a frame once its window's moves have been quiet for a while.
    void panelMoved();
    void writePanelFrame();
    void displayMoved(const std::string& id);
    void miniMoved();

    void followScreens();
    // `window` and its shown pop-ups moved (and a window shrunk where needed) onto `screens`.
    void bringOnScreens(FloatingPanel& window, const ScreenLayout& screens);
    static void bringPopupsOnScreens(const QWidget& window, const ScreenLayout& screens);

    std::shared_ptr<SessionStore> store_;
    WindowServices services_;
    std::unique_ptr<SessionPanel> panel_;
    std::unique_ptr<MiniPanel> mini_;
    SessionRootView* rootView_;
    MiniView* miniView_;

    SessionStore::Mode watchedMode_ = SessionStore::Mode::normal;
    // The panel's frame before it was widened, in Qt's coordinates: a change of the primary screen's
    // height leaves it in place there.
    std::optional<QRect> normalFrame_;
    bool expanded_ = false;
    bool moving_ = false;
    bool isMini_ = false;
    TimerHandle movingTimer_;
    TimerHandle tipTimer_;
    QuietTimer panelWrite_;
    QAbstractAnimation* fade_ = nullptr;

    std::map<std::string, std::unique_ptr<DisplayPanel>> displayPanels_;
    std::map<std::string, std::unique_ptr<QuietTimer>> displayWrites_;
    std::vector<std::string> openDisplays_;
};

}  // namespace norvex
