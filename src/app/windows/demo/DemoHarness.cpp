/*
 * Runs the demo mode: it builds the desktop services, then shows either one display panel over a
 * demo model, or a session store filled from DemoContent with a SessionWindowController over it.
 * Timers on the main queue drive everything after that: an optional flood of lines, a printout of
 * the panel's window number and, for a shot, a delayed off-screen render saved as a PNG file,
 * after which the event loop ends. Without a shot, QuitAfterLastWindow ends the loop once the last
 * visible window is closed.
 */
#include "app/windows/demo/DemoHarness.h"

#include "app/windows/SessionWindowController.h"
#include "app/windows/content/MiniView.h"
#include "app/windows/demo/DemoAppearance.h"
#include "app/windows/demo/DemoContent.h"
#include "app/windows/demo/DemoOptions.h"
#include "app/windows/demo/DemoShot.h"
#include "app/windows/demo/QuitAfterLastWindow.h"
#include "app/windows/panels/DisplayPanel.h"
#include "app/windows/panels/MiniPanel.h"
#include "app/windows/panels/SessionPanel.h"
#include "platform/desktop/linux/JsonFileDefaults.h"
#include "platform/desktop/linux/PortalMotionSettings.h"
#include "platform/desktop/linux/QtClipboard.h"
#include "platform/desktop/linux/QtImageFileChooser.h"
#include "platform/desktop/linux/SystemBrowser.h"
#include "platform/net/qt/QtEventStreamClient.h"
#include "platform/net/qt/QtHttpClient.h"
#include "platform/x11/linux/XcbFloatingWindowHints.h"
#include "store/DisplayModel.h"
#include "util/ProcessConstants.h"
#include "util/ThreadScheduler.h"
#include "views/display/DisplayView.h"

#include <QApplication>

#include <cstdio>
#include <optional>

namespace norvex {

namespace {

// Time given to windows to lay out and load before a shot is taken; a flood adds one interval per
// line, so 20 lines wait 1500 + 20 × 40 = 2300 ms.
constexpr Millis kShotDelay{1500};
constexpr Millis kWindowNumberDelay{200};
constexpr Millis kFloodInterval{40};
// The display panel's size, which is also the size its view is rendered at for a shot.
constexpr QSize kDisplaySize{420, 780};

// What the demo's windows and store run on: the real services of the desktop, with nothing ever
// sent, since the store is never started.
struct DemoServices {
    std::shared_ptr<MainQueue> main = std::make_shared<MainQueue>();
    // Points at the process-wide clock with a deleter that does nothing, so releasing the last
    // shared_ptr never deletes the singleton.
    std::shared_ptr<const Clock> clock{&SystemClock::instance(), [](const Clock*) {}};
    std::shared_ptr<HttpClient> http = std::make_shared<QtHttpClient>();
    std::shared_ptr<Defaults> defaults = std::make_shared<JsonFileDefaults>(JsonFileDefaults::standardPath());
    std::shared_ptr<MotionSettings> motion = std::make_shared<PortalMotionSettings>();
    // Without the app, a page no browser took is only logged.
    BrowserOpener browser = systemBrowser(nullptr);

    ViewContext views() const { return {main, clock, motion, browser, http}; }

    StoreServices store() const
    {
        return {main,
                std::make_shared<SiteConnection>(SiteConnection{http, nullptr}),
                std::make_shared<QtEventStreamClient>(),
                defaults,
                std::make_shared<QtClipboard>(),
                browser,
                std::make_shared<QtImageFileChooser>(),
                [] { return false; }};
    }

    WindowServices windows() const
    {
        WindowServices services;
        services.views = views();
        services.defaults = defaults;
        services.pages = RootPageMakers::appPages();
        // Floating-window hints are made only under the X11 (xcb) platform; on any other platform
        // they stay empty.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            services.hints = std::make_shared<XcbFloatingWindowHints>();
        }
        return services;
    }
};

// Shows `window` without putting it on screen, so its content lays itself out as if it were.
void showOffScreen(QWidget* window)
{
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
}

// Without a shot, shows the panel and runs the loop until it is closed; with a shot, renders the
// view off screen after kShotDelay and exits with saveShot's status.
int runDisplayDemo(DemoServices& services, const std::string& id, const std::optional<std::string>& shot)
{
    const auto model = DisplayModel::demo(DemoContent::displayDocument(), DemoContent::kDisplayAgent, id, 3);
    model->follow(DemoContent::displayMeta(id));
    auto* view = new DisplayView(model, services.views());
    // A shot passes no hints, because the panel is never put on screen.
    DisplayPanel panel(shot ? nullptr : services.windows().hints, services.main, view);
    panel.setWindowTitle(QString::fromUtf8(DemoContent::kDisplayAgent));
    panel.displayId = id;
    panel.resize(kDisplaySize);
    if (!shot) {
        panel.show();
        return QApplication::exec();
    }
    showOffScreen(&panel);
    int status = 0;
    // The lambda captures `status` by reference, and it is read after exec returns, so it has to
    // stay in scope until the loop ends.
    services.main->after(kShotDelay, [&] {
        status = saveShot(renderContent(view, kDisplaySize), *shot);
        QCoreApplication::exit(status);
    });
    QApplication::exec();
    return status;
}

// Options are applied in a fixed order and later steps win: with both --paused and --ended the
// recording ends up ended, and --noemail overrides --email.
std::shared_ptr<SessionStore> makeStore(const DemoServices& services, const DemoOptions& options)
{
    const auto account = DemoContent::account(options);
    // --idle makes a store on the first origin with no session, so loadDemo below is skipped;
    // otherwise the session's start comes from the clock's wall time.
    auto store = options.idle ? SessionStore::createIdle(services.store(), ORIGINS.at(0), account)
                              : SessionStore::create(services.store(),
                                                     DemoContent::session(options, services.clock->wallNow()), account);
    store->setPrefs(DemoContent::prefs(options));
    if (store->hasSession()) store->loadDemo();
    store->loadDemoSetup();
    if (options.paused) store->setRecording(SessionStore::Rec::paused);
    if (options.ended) store->setRecording(SessionStore::Rec::ended);
    if (!options.busy.empty()) store->take("patch", DemoContent::busyPatch(options.busy));
    if (options.settings) store->setShowSettings(true);
    if (options.tab == DemoOptions::Tab::agents) {
        store->setTab(SessionStore::Tab::agents);
        // This runs after loadDemo, so the count includes the demo's cards.
        store->setSeenCards(std::int64_t(store->cards().size()));
    } else if (options.tab == DemoOptions::Tab::summary) {
        store->setTab(SessionStore::Tab::summary);
    }
    if (options.email) store->setEmailSaved(std::string(DemoContent::kEmail));
    if (options.noEmail) store->setEmailSaved(std::nullopt);
    if (options.setup) {
        store->setDraft(DemoContent::draft());
        store->setMode(SessionStore::Mode::agentSetup);
    }
    return store;
}

}  // namespace

int runDemo(const std::vector<std::string>& args)
{
    const DemoOptions options = DemoOptions::parse(args);
    // Exits with status 2 before any service or window is created.
    if (options.shotWithoutPath) {
        std::fprintf(stderr, "norvex-audio: --shot needs the path of the PNG file to write\n");
        return 2;
    }
    if (options.dark) applyAppearance(true);
    // When both flags are given, --light is applied last and wins.
    if (options.light) applyAppearance(false);

    DemoServices services;
    std::optional<QuitAfterLastWindow> quitAfterLastWindow;
    // Only on-screen runs quit with the last window; a shot ends the loop from its own timer, and
    // its windows never become visible.
    if (!options.shot) quitAfterLastWindow.emplace();
    // The display demo returns from here, with quitAfterLastWindow still alive in this scope.
    if (options.display) return runDisplayDemo(services, *options.display, options.shot);

    const auto store = makeStore(services, options);
    SessionWindowController controller(store, services.windows());
    // A shot shows nothing at this point; the timer below puts the chosen window off screen.
    if (!options.shot) {
        if (options.mini) {
            controller.setMinimized(true);
        } else {
            controller.show(false);
        }
    }

    std::int64_t sent = 0;
    TimerHandle flood;
    if (options.floodLines > 0) {
        flood = services.main->every(kFloodInterval, kFloodInterval, Millis(0), [&] {
            ++sent;
            store->take("turn", DemoContent::floodLine(sent));
            if (sent >= options.floodLines) flood.cancel();
        });
    }

    // Prints the panel's native window id after a short delay, flushed so that a reader on a pipe
    // gets it at once.
    services.main->after(kWindowNumberDelay, [&] {
        std::printf("window %llu\n", static_cast<unsigned long long>(controller.panel()->winId()));
        std::fflush(stdout);
    });

    int status = 0;
    if (options.shot) {
        // Also waits for the flood to finish, so every line is in the shot.
        const Millis delay = kShotDelay + kFloodInterval * options.floodLines;
        services.main->after(delay, [&] {
            // The mini view is rendered as a kSide square; otherwise the panel's content is
            // rendered at the panel's current size.
            if (options.mini) {
                showOffScreen(controller.mini());
                status = saveShot(renderContent(controller.miniView(), QSize(MiniView::kSide, MiniView::kSide)),
                                  *options.shot);
            } else {
                showOffScreen(controller.panel());
                status =
                    saveShot(renderContent(controller.panel()->content(), controller.panel()->size()), *options.shot);
            }
            QCoreApplication::exit(status);
        });
    }
    const int loop = QApplication::exec();
    // A failed save takes precedence over the loop's own result.
    return status != 0 ? status : loop;
}

}  // namespace norvex
