// Figures of the site client, one per line:
//   event-stream parsing throughput on an hour of a busy session's stream (goal: over 200 MB/s);
//   CPU of the link's thread per 80 ms audio frame over loopback TLS, as a share of one core
//   (goal: under 1%).
#include "platform/net/qt/QtWebSocket.h"
#include "site/SSEParser.h"
#include "site/SessionLink.h"
#include "support/FakeSite.h"
#include "util/ProcessConstants.h"
#include "util/SerialQueue.h"
#include "util/ThreadScheduler.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

using namespace norvex;
using test::FakeSite;

namespace {

// An hour of what a busy session sends: partial lines about three times a second, a final turn
// every 5 s, patches every 10 s, keep-alive comments every 15 s, and a full snapshot every 10 min.
std::string hourOfEvents()
{
    std::mt19937 random(7);
    const std::string words[] = {"the", "budget", "for",    "next",  "quarter", "is",      "fine", "über",
                                 "we",  "ship",   "Friday", "après", "review",  "numbers", "and",  "customers"};
    auto sentence = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += (i ? " " : "") + words[random() % std::size(words)];
        return text;
    };
    std::string stream = ": hello\n\n";
    std::string turns;
    int patchSeq = 0;
    for (int ms = 0; ms < 3600 * 1000; ms += 300) {
        stream += "event: partial\ndata: {\"id\":\"p" + std::to_string(ms / 5000) + "\",\"speaker\":\"Speaker " +
                  std::to_string(random() % 4) + "\",\"start\":" + std::to_string(ms) + ",\"text\":\"" +
                  sentence(4 + random() % 12) + "\"}\n\n";
        if (ms % 5000 == 0) {
            const std::string turn = "{\"t\":" + std::to_string(ms / 5000) +
                                     ",\"speaker\":\"Speaker 1\",\"start\":" + std::to_string(ms) + ",\"text\":\"" +
                                     sentence(20) + "\"}";
            stream += "event: turn\ndata: " + turn + "\n\n";
            if (turns.size() < 200000) turns += (turns.empty() ? "" : ",") + turn;
        }
        if (ms % 10000 == 0) {
            stream += "event: patch\ndata: {\"patchSeq\":" + std::to_string(++patchSeq) +
                      ",\"set\":{\"busy\":{\"Notes\":{\"since\":" + std::to_string(ms) + "}}}}\n\n";
        }
        if (ms % 15000 == 0) stream += ": keep-alive\n\n";
        if (ms % 600000 == 0) stream += "data: {\"turns\":[" + turns + "],\"research\":[]}\n\n";
    }
    return stream;
}

void parsingThroughput()
{
    const std::string stream = hourOfEvents();
    std::mt19937 random(11);
    size_t events = 0;
    const auto start = std::chrono::steady_clock::now();
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        SSEParser parser;
        // Pieces of the sizes that TLS records and socket reads give.
        for (size_t at = 0; at < stream.size();) {
            const size_t piece = std::min(stream.size() - at, size_t(512 + random() % 16384));
            events += parser.feed(std::string_view(stream).substr(at, piece)).size();
            at += piece;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("sse_hour_stream_bytes %zu\n", stream.size());
    std::printf("sse_hour_stream_events %zu\n", events / kRounds);
    std::printf("sse_parse_mb_per_s %.1f\n", kRounds * stream.size() / seconds / 1e6);
}

double threadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void linkSendOverhead()
{
    FakeSite site;
    const std::string token = "abcdefghijklmnopqrst";
    const std::string audio = "/api/live/" + token + "/audio";
    site.greet(audio, R"({"type":"ready"})");
    ORIGINS.push_back(site.origin());
    auto queue = std::make_shared<SerialQueue>("norvex.link");
    auto main = std::make_shared<MainQueue>();
    auto link = SessionLink::make(site.origin() + "/r/" + token,
                                  {std::make_shared<QtWebSocketFactory>(), queue, main, [] { return false; }});
    bool ready = false;
    link->onReady = [&] { ready = true; };
    link->open();
    if (!FakeSite::waitUntil([&] { return ready; })) {
        std::printf("link_send_error not ready\n");
        return;
    }
    constexpr int kFrames = 2000;
    const Bytes frame(3840, 1);
    double cpuBefore = 0, cpuAfter = 0;
    queue->sync([&] { cpuBefore = threadCpuSeconds(); });
    for (int i = 0; i < kFrames; ++i) {
        link->send(frame);
        // One frame at a time, as the mixer hands them over.
        FakeSite::waitUntil([&] { return site.frameCount(audio) >= size_t(i + 1); });
    }
    queue->sync([&] { cpuAfter = threadCpuSeconds(); });
    const double perFrameUs = (cpuAfter - cpuBefore) / kFrames * 1e6;
    std::printf("link_frames_sent %d\n", kFrames);
    std::printf("link_cpu_us_per_frame %.1f\n", perFrameUs);
    std::printf("link_cpu_percent_of_core %.3f\n", perFrameUs / 80000.0 * 100.0);
    std::weak_ptr<SessionLink> weak = link;
    link->finish();
    link.reset();
    FakeSite::waitUntil([&] { return weak.expired(); });
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setProcessConstants({});
    parsingThroughput();
    linkSendOverhead();
    return 0;
}
