// Memory of the site client when the site sends one wide JSON document, `[{},{},…]`, as large as
// the way it comes allows: on the audio socket (4 MiB), as an HTTP answer (16 MiB) or as one event
// of the event stream (32 MiB), or of MIB mebibytes. One figure a line: the resident set before,
// its peak while the document is read, what stays held two seconds later, and what became of it.
// The site runs in a child process, so its own copies count for nothing here.
//   build/bench/site/norvex_wide_json_bench [socket|http|event [MIB]]
#include "MemoryBench.h"
#include "WatchedLink.h"
#include "platform/net/TlsTrust.h"
#include "platform/net/qt/QtEventStreamClient.h"
#include "platform/net/qt/QtHttpClient.h"
#include "site/SSEClient.h"
#include "site/SessionLink.h"
#include "site/SessionModel.h"
#include "support/FakeSite.h"
#include "support/TestCertificates.h"
#include "support/TestEnvironment.h"
#include "util/ProcessConstants.h"
#include "util/ThreadScheduler.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

using namespace norvex;
using namespace norvex::bench;
using test::FakeSite;

namespace {

const std::string kToken = "abcdefghijklmnopqrst";
const std::string kAudio = "/api/live/" + kToken + "/audio";
const std::string kEvents = "/api/live/" + kToken + "/events";
const std::string kAnswer = "/api/wide";

// `[{},{},…,{}]` of `byteCount` bytes (at least 4).
std::string wideDocument(size_t byteCount)
{
    std::string document = "[";
    document.reserve(byteCount);
    while (document.size() + 3 < byteCount) document += "{},";
    document += "{}]";
    return document;
}

int runSite(int argc, char** argv, int fromMeasured, int toMeasured, const std::string& mode, size_t byteCount)
{
    QCoreApplication application(argc, argv);
    FakeSite site;
    site.greet(kAudio, R"({"type":"ready"})");
    const std::string document = wideDocument(byteCount);
    site.reply("GET", kAnswer, FakeSite::Reply::json(document));
    site.reply("GET", kEvents, FakeSite::Reply::events({"data: " + document + "\n\n"}, true));
    writeLine(toMeasured, site.origin());
    writeLine(toMeasured, test::TestCertificates::get().caFile);
    if (readLine(fromMeasured) != "send") return 1;
    if (mode == "socket") {
        site.sendText(kAudio, document);
        // Handled in order: when this comes through, the document has been dealt with.
        site.sendText(kAudio, R"({"type":"pause"})");
    }
    readLine(fromMeasured);
    return 0;
}

// Waits until `outcome` is set (or two minutes have passed), then two seconds more.
void settle(std::atomic<const char*>& outcome)
{
    if (!FakeSite::waitUntil([&] { return outcome.load() != nullptr; }, std::chrono::minutes(2))) outcome = "nothing";
    FakeSite::waitUntil([] { return false; }, std::chrono::seconds(2));
}

void report(const std::string& mode, double before, const char* outcome)
{
    std::printf("wide_json_%s_rss_before_mib %.0f\n", mode.c_str(), before);
    std::printf("wide_json_%s_rss_peak_mib %.0f\n", mode.c_str(), peakResidentMiB());
    std::printf("wide_json_%s_rss_held_mib %.0f\n", mode.c_str(), residentMiB());
    std::printf("wide_json_%s_outcome %s\n", mode.c_str(), outcome);
}

double startSending(int toSite)
{
    FakeSite::waitUntil([] { return false; }, std::chrono::seconds(1));
    const double before = residentMiB();
    resetResidentPeak();
    writeLine(toSite, "send");
    return before;
}

int measureSocket(const std::string& origin, int toSite)
{
    WatchedLink watched(origin, kToken);
    watched.link().onControl = [&](const std::string&) { watched.settle("read_then_ignored"); };
    if (!watched.waitUntilReady()) return 1;
    const double before = startSending(toSite);
    settle(watched.outcome());
    report("socket", before, watched.outcome().load());
    return 0;
}

int measureAnswer(const std::string& origin, int toSite)
{
    QtHttpClient client;
    std::atomic<const char*> outcome = nullptr;
    const double before = startSending(toSite);
    HttpRequest request;
    request.url = origin + kAnswer;
    // Parsed where the answer arrives, as the site's callers do.
    client.send(std::move(request), [&](HttpResult result) {
        const auto* answer = std::get_if<HttpResponse>(&result);
        if (!answer) {
            outcome = "failed";
        } else {
            outcome = Json::parse(answer->body) ? "parsed" : "refused";
        }
    });
    settle(outcome);
    report("http", before, outcome.load());
    return 0;
}

int measureEvent(const std::string& origin, int toSite)
{
    auto main = std::make_shared<MainQueue>();
    auto client = std::make_shared<SSEClient>(origin + kEvents, std::make_shared<QtEventStreamClient>(), main);
    SessionModel model;
    std::atomic<const char*> outcome = nullptr;
    client->onEvent = [&](const std::string& name, const std::string& data) {
        model.apply(name, data);
        outcome = "applied";
    };
    const double before = startSending(toSite);
    client->start();
    settle(outcome);
    report("event", before, outcome.load());
    client->stop();
    return 0;
}

int runMeasured(int argc, char** argv, int fromSite, int toSite, const std::string& mode)
{
    QCoreApplication application(argc, argv);
    const std::string origin = readLine(fromSite);
    trustCertificatesFromFile(readLine(fromSite));
    ORIGINS.push_back(origin);
    int result = 1;
    if (mode == "socket") result = measureSocket(origin, toSite);
    if (mode == "http") result = measureAnswer(origin, toSite);
    if (mode == "event") result = measureEvent(origin, toSite);
    writeLine(toSite, "done");
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string mode = argc > 1 ? argv[1] : "socket";
    // Each just under the bound of its way: the socket's message, the answer, the event stream's event.
    const size_t usualBytes = mode == "socket" ? (4 << 20) - 64 : mode == "http" ? (16 << 20) - 64 : (32 << 20) - 64;
    const size_t byteCount = argc > 2 ? std::strtoul(argv[2], nullptr, 10) << 20 : usualBytes;
    if (mode != "socket" && mode != "http" && mode != "event") {
        std::fprintf(stderr, "usage: norvex_wide_json_bench [socket|http|event [MIB]]\n");
        return 2;
    }
    std::printf("wide_json_%s_document_bytes %zu\n", mode.c_str(), byteCount);
    setProcessConstants({});
    return runWithSiteInChild(
        [&](int fromMeasured, int toMeasured) {
            return runSite(argc, argv, fromMeasured, toMeasured, mode, byteCount);
        },
        [&](int fromSite, int toSite) { return runMeasured(argc, argv, fromSite, toSite, mode); });
}
