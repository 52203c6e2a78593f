// Memory of the HTTP client when the site sends an answer of BODY_MB megabytes (default 2000) with
// no length announced, as fast as loopback TLS carries it, against the usual 16 MiB answer bound.
// One figure a line: the resident set before, its peak, what stays held two seconds after the
// request ended, how it ended, and how much of the body the site got to send. With "busy", the
// client's thread is kept busy for the first three seconds of the body, as when it parses another
// large answer meanwhile. The site runs in a child process, so its own buffers count for nothing.
//   build/bench/site/norvex_fast_body_bench [BODY_MB [busy]]
#include "MemoryBench.h"
#include "platform/net/TlsTrust.h"
#include "platform/net/qt/QtHttpClient.h"
#include "support/FakeSite.h"
#include "support/TestCertificates.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

using namespace norvex;
using namespace norvex::bench;
using test::FakeSite;

namespace {

const std::string kTarget = "/api/fast";
const std::string kBusy = "/api/busy";

int runSite(int argc, char** argv, int fromMeasured, int toMeasured, size_t bodyBytes)
{
    QCoreApplication application(argc, argv);
    FakeSite site;
    FakeSite::Reply flood = FakeSite::Reply::flood(bodyBytes);
    // Once the client's thread is busy, when it is kept busy.
    flood.delay = std::chrono::milliseconds(500);
    site.reply("GET", kTarget, flood);
    site.reply("GET", kBusy, FakeSite::Reply::json("{}"));
    writeLine(toMeasured, site.origin());
    writeLine(toMeasured, test::TestCertificates::get().caFile);
    readLine(fromMeasured);
    FakeSite::waitUntil([&] { return site.floodsOver(kTarget) > 0; }, std::chrono::seconds(10));
    writeLine(toMeasured, std::to_string(site.floodedBytes(kTarget)));
    return 0;
}

int runMeasured(int argc, char** argv, int fromSite, int toSite, bool busy)
{
    QCoreApplication application(argc, argv);
    const std::string origin = readLine(fromSite);
    trustCertificatesFromFile(readLine(fromSite));
    QtHttpClient client;
    FakeSite::waitUntil([] { return false; }, std::chrono::seconds(1));
    const double before = residentMiB();
    resetResidentPeak();

    std::mutex mutex;
    std::optional<std::string> outcome;
    HttpRequest request;
    request.url = origin + kTarget;
    request.timeout = std::chrono::minutes(5);
    client.send(std::move(request), [&](HttpResult result) {
        std::lock_guard<std::mutex> guard(mutex);
        if (const auto* failure = std::get_if<TransportError>(&result)) {
            outcome = "failed: " + failure->description;
        } else {
            outcome = "answered, " + std::to_string(std::get<HttpResponse>(result).body.size()) + " bytes";
        }
    });
    if (busy) {
        HttpRequest other;
        other.url = origin + kBusy;
        client.send(std::move(other), [](HttpResult) { std::this_thread::sleep_for(std::chrono::seconds(3)); });
    }
    const auto ended = [&] {
        std::lock_guard<std::mutex> guard(mutex);
        return outcome.has_value();
    };
    if (!FakeSite::waitUntil(ended, std::chrono::minutes(5))) outcome = "nothing";
    FakeSite::waitUntil([] { return false; }, std::chrono::seconds(2));
    std::printf("fast_body_rss_before_mib %.0f\n", before);
    std::printf("fast_body_rss_peak_mib %.0f\n", peakResidentMiB());
    std::printf("fast_body_rss_held_mib %.0f\n", residentMiB());
    std::printf("fast_body_outcome %s\n", outcome->c_str());
    writeLine(toSite, "done");
    std::printf("fast_body_site_sent_mb %.0f\n", std::strtod(readLine(fromSite).c_str(), nullptr) / 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const size_t bodyMB = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2000;
    const bool busy = argc > 2 && std::string(argv[2]) == "busy";
    std::printf("fast_body_mb %zu\n", bodyMB);
    std::printf("fast_body_client_thread %s\n", busy ? "busy" : "free");
    return runWithSiteInChild(
        [&](int fromMeasured, int toMeasured) {
            return runSite(argc, argv, fromMeasured, toMeasured, bodyMB * 1000 * 1000);
        },
        [&](int fromSite, int toSite) { return runMeasured(argc, argv, fromSite, toSite, busy); });
}
