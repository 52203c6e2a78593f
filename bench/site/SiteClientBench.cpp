// Figures of the site client, one per line:
//   event-stream parsing throughput on an hour of a busy session's stream (goal: over 200 MB/s);
//   parse cost per MiB of one 24 MiB line fed in 16 KiB pieces, against that of short lines
//   (goal: within 1.5 times);
//   CPU of the link's thread per 80 ms audio frame over loopback TLS, as a share of one core
//   (goal: under 1%).
#include "platform/net/qt/QtWebSocket.h"
#include "site/SSEParser.h"
#include "site/SessionLink.h"
#include "support/FakeSite.h"
#include "support/TestEnvironment.h"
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

constexpr size_t kMiB = 1024 * 1024;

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

// CPU time of the calling thread, in user and system mode.
struct CpuTime {
    double userSeconds = 0;
    double systemSeconds = 0;

    static CpuTime now()
    {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return {usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
                usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6};
    }
    CpuTime operator-(const CpuTime& earlier) const
    {
        return {userSeconds - earlier.userSeconds, systemSeconds - earlier.systemSeconds};
    }
    double total() const { return userSeconds + systemSeconds; }
};

double msPerMiB(double seconds, size_t byteCount)
{
    return seconds * 1000 / (byteCount / double(kMiB));
}

// Returns the parse cost (thread CPU time) in ms per MiB.
double parsingThroughput()
{
    const std::string stream = hourOfEvents();
    std::mt19937 random(11);
    size_t events = 0;
    const auto start = std::chrono::steady_clock::now();
    const CpuTime cpuStart = CpuTime::now();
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
    const CpuTime cpu = CpuTime::now() - cpuStart;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("sse_hour_stream_bytes %zu\n", stream.size());
    std::printf("sse_hour_stream_events %zu\n", events / kRounds);
    std::printf("sse_parse_mb_per_s %.1f\n", kRounds * stream.size() / seconds / 1e6);
    return msPerMiB(cpu.total(), kRounds * stream.size());
}

// What writing `byteCount` bytes into newly mapped memory costs: the floor for any parser that
// hands over an event of that size.
double freshMemoryMsPerMiB(const std::string& bytes)
{
    const CpuTime start = CpuTime::now();
    std::string copy;
    copy.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size(); at += 16 * 1024) copy.append(std::string_view(bytes).substr(at, 16 * 1024));
    return msPerMiB((CpuTime::now() - start).total(), bytes.size());
}

// One line of `lineMiB` MiB, as a snapshot, in the 16 KiB pieces a socket read gives. Returns the
// thread's CPU time per MiB, split into user and system (mostly the mapping of fresh pages).
CpuTime oneLongLine(size_t lineMiB)
{
    constexpr size_t kPieceBytes = 16 * 1024;
    constexpr int kRounds = 3;
    std::string stream = "data: {\"turns\":[";
    while (stream.size() < lineMiB * kMiB) stream += "{\"t\":1,\"text\":\"the budget for next quarter\"},";
    stream += "{}]}\n\n";
    size_t events = 0;
    const CpuTime start = CpuTime::now();
    for (int round = 0; round < kRounds; ++round) {
        SSEParser parser;
        for (size_t at = 0; at < stream.size(); at += kPieceBytes)
            events += parser.feed(std::string_view(stream).substr(at, kPieceBytes)).size();
    }
    const CpuTime cpu = CpuTime::now() - start;
    if (events != kRounds) std::printf("sse_long_line_error %zu events\n", events);
    const double mib = kRounds * stream.size() / double(kMiB);
    return {cpu.userSeconds * 1000 / mib, cpu.systemSeconds * 1000 / mib};
}

// The 24 MiB line against short lines, and against a line a quarter as long: with the cost linear
// in the bytes, the cost per MiB is the same for both lines.
void longLineCost(double shortLinesMsPerMiB)
{
    const CpuTime quarter = oneLongLine(6);
    const CpuTime whole = oneLongLine(24);
    std::string bytes(24 * kMiB, 'x');
    const double floor = freshMemoryMsPerMiB(bytes);
    std::printf("sse_short_lines_ms_per_mib %.3f\n", shortLinesMsPerMiB);
    std::printf("sse_6mib_line_ms_per_mib %.3f\n", quarter.total());
    std::printf("sse_24mib_line_ms_per_mib %.3f\n", whole.total());
    std::printf("sse_24mib_line_user_ms_per_mib %.3f\n", whole.userSeconds);
    std::printf("sse_24mib_line_system_ms_per_mib %.3f\n", whole.systemSeconds);
    std::printf("sse_fresh_memory_ms_per_mib %.3f\n", floor);
    std::printf("sse_24mib_line_beyond_fresh_memory_ms_per_mib %.3f\n", whole.total() - floor);
    std::printf("sse_24mib_line_to_short_lines_ratio %.2f\n", whole.total() / shortLinesMsPerMiB);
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
    queue->sync([&] { cpuBefore = CpuTime::now().total(); });
    for (int i = 0; i < kFrames; ++i) {
        link->send(frame);
        // One frame at a time, as the mixer hands them over.
        FakeSite::waitUntil([&] { return site.frameCount(audio) >= size_t(i + 1); });
    }
    queue->sync([&] { cpuAfter = CpuTime::now().total(); });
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
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setProcessConstants({});
    longLineCost(parsingThroughput());
    linkSendOverhead();
    return 0;
}
