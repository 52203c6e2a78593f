/*
 * Follows a live session's stream without recording. The URL is reduced to its site, a
 * SessionStore is built over Qt networking with no device key and inert hooks, and a timer prints
 * the store's turns, cards, summary sections and connection state once a second. The process's own
 * Qt event loop drives both the store and the timer. It quits after the asked number of lines, and
 * then the store is closed.
 */
#include "app/StreamTestMode.h"

#include "platform/desktop/linux/JsonFileDefaults.h"
#include "platform/desktop/linux/QtClipboard.h"
#include "platform/desktop/linux/QtImageFileChooser.h"
#include "platform/net/qt/QtEventStreamClient.h"
#include "platform/net/qt/QtHttpClient.h"
#include "store/SessionStore.h"
#include "util/ThreadScheduler.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace norvex {

namespace {

constexpr int kLinePeriodMs = 1000;

}  // namespace

std::string streamLine(std::size_t turns, std::size_t cards, const std::vector<SummarySection>& sections,
                       bool connected, bool finished)
{
    std::string list = "[";
    for (size_t i = 0; i < sections.size(); ++i) {
        if (i > 0) list += ", ";
        // Each section is written as "id:count"; sections a with 2 items and b with 0 give ["a:2",
        // "b:0"]. Ids are not escaped.
        list += "\"" + sections[i].id + ":" + std::to_string(sections[i].items.size()) + "\"";
    }
    list += "]";
    return "turns " + std::to_string(turns) + " cards " + std::to_string(cards) + " summary " + list + " connected " +
           (connected ? "true" : "false") + " finished " + (finished ? "true" : "false");
}

int runStreamTest(const StreamTestArgs& args)
{
    const std::optional<std::string> site = streamTestSite(args.url);
    if (!site) {
        std::fprintf(stderr, "norvex-audio: --stream-test needs an https URL with a host, not \"%s\"\n",
                     args.url.c_str());
        return 2;
    }
    const auto main = std::make_shared<MainQueue>();
    // Nothing is recorded or claimed: the session token alone, and no device key, goes to the URL's site.
    StoreServices services{main,
                           std::make_shared<SiteConnection>(SiteConnection{std::make_shared<QtHttpClient>(), nullptr}),
                           std::make_shared<QtEventStreamClient>(),
                           std::make_shared<JsonFileDefaults>(JsonFileDefaults::standardPath()),
                           std::make_shared<QtClipboard>(),
                           [](const QUrl&) {},
                           std::make_shared<QtImageFileChooser>(),
                           [] { return false; }};
    SessionInfo info{QUrl(QString::fromStdString(args.url)), *site, args.token, std::nullopt, false,
                     std::chrono::system_clock::now()};
    const auto store = SessionStore::create(std::move(services), std::move(info), std::nullopt);
    store->start();

    // One line a period for the seconds asked, on the program's own event loop.
    const int lineCount = static_cast<int>(std::ceil(args.seconds * 1000.0 / kLinePeriodMs));
    int printed = 0;
    QTimer tick;
    // A precise timer keeps the lines close to one per second instead of letting Qt coarsen the
    // interval.
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const std::string line = streamLine(store->turns().size(), store->cards().size(), store->summary().sections,
                                            store->connected(), store->finished());
        std::printf("%s\n", line.c_str());
        // Each line is flushed so that a reader on a pipe sees it at once rather than at exit.
        std::fflush(stdout);
        // quit() only makes the running exec() return, and store->close() below runs after that.
        if (++printed >= lineCount) QCoreApplication::quit();
    });
    if (lineCount > 0) {
        tick.start(kLinePeriodMs);
        QCoreApplication::exec();
    }
    store->close();
    return 0;
}

}  // namespace norvex
