// Memory of the session link when the site sends one message of MESSAGE_MB megabytes (default
// 150) on the audio socket, in Qt's usual frames or in one frame, one figure a line: the resident
// set before, its peak while the message comes, what stays held two seconds after the link has
// dealt with it, and how the link dealt with it. The site runs in a child process, so its own
// copies of the message count for nothing here.
//   build/bench/site/norvex_oversized_message_bench [MESSAGE_MB [one-frame]]
#include "MemoryBench.h"
#include "WatchedLink.h"
#include "platform/net/TlsTrust.h"
#include "site/SessionLink.h"
#include "support/FakeSite.h"
#include "support/TestCertificates.h"
#include "support/TestEnvironment.h"
#include "util/ProcessConstants.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace norvex;
using namespace norvex::bench;
using test::FakeSite;

namespace {

const std::string kToken = "abcdefghijklmnopqrst";
const std::string kAudio = "/api/live/" + kToken + "/audio";

// The child: a fake site that greets the link as ready, then sends the message when told to.
int runSite(int argc, char** argv, int toParent, int fromParent, size_t messageBytes, bool oneFrame)
{
    QCoreApplication application(argc, argv);
    FakeSite site;
    site.greet(kAudio, R"({"type":"ready"})");
    writeLine(toParent, site.origin());
    writeLine(toParent, test::TestCertificates::get().caFile);
    if (readLine(fromParent) != "send") return 1;
    const std::string message = R"({"type":"voice_cut","pad":")" + std::string(messageBytes, 'x') + R"("})";
    if (oneFrame) {
        site.sendTextInOneFrame(kAudio, message);
    } else {
        site.sendText(kAudio, message);
    }
    FakeSite::waitUntil([&] { return !site.sockets(kAudio).empty() && !site.sockets(kAudio).back().open; },
                        std::chrono::minutes(2));
    return 0;
}

int runLink(int argc, char** argv, int fromSite, int toSite)
{
    QCoreApplication application(argc, argv);
    const std::string origin = readLine(fromSite);
    trustCertificatesFromFile(readLine(fromSite));
    ORIGINS.push_back(origin);
    WatchedLink watched(origin, kToken);
    std::atomic<const char*>& outcome = watched.outcome();
    // What became of the message.
    watched.link().onVoice = [&](const SessionLink::VoiceEvent&) { watched.settle("delivered"); };
    if (!watched.waitUntilReady()) {
        std::printf("oversized_message_error the link is not ready\n");
        return 1;
    }
    FakeSite::waitUntil([] { return false; }, std::chrono::seconds(1));
    const double before = residentMiB();
    resetResidentPeak();
    writeLine(toSite, "send");
    if (!FakeSite::waitUntil([&] { return outcome.load() != nullptr; }, std::chrono::minutes(2))) outcome = "nothing";
    FakeSite::waitUntil([] { return false; }, std::chrono::seconds(2));
    std::printf("oversized_message_rss_before_mib %.0f\n", before);
    std::printf("oversized_message_rss_peak_mib %.0f\n", peakResidentMiB());
    std::printf("oversized_message_rss_held_mib %.0f\n", residentMiB());
    std::printf("oversized_message_outcome %s\n", outcome.load());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const size_t messageMB = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 150;
    const bool oneFrame = argc > 2 && std::string(argv[2]) == "one-frame";
    std::printf("oversized_message_mb %zu\n", messageMB);
    std::printf("oversized_message_frames %s\n", oneFrame ? "one" : "many");
    setProcessConstants({});
    // The site tells its address and trust, the link says when.
    return runWithSiteInChild(
        [&](int fromLink, int toLink) {
            return runSite(argc, argv, toLink, fromLink, messageMB * 1000 * 1000, oneFrame);
        },
        [&](int fromSite, int toSite) { return runLink(argc, argv, fromSite, toSite); });
}
