// Figures of the recorder as the program wires it (real audio, session link, store and screen
// capture; the desktop left out), against the fake site in a process of its own, one per line:
//   start to the first audio frame at the site, over STARTS manual starts (goal: p50 under 0.5 s,
//   p95 under 1 s);
//   the process's CPU over STEADY seconds of a recording with sound on both sides (goal: under 3 %
//   of one core), and each thread's share of it;
//   resident memory at every minute of that recording, and its growth from the first minute to
//   MINUTES (goal: within 5 MB).
//   norvex_app_bench [STARTS [STEADY [MINUTES]]]   (20, 60 and 60 by default)
// Needs a PulseAudio server; with the test services' "mic_feed" sink the microphone hears a tone too.
#include "app/linux/LinuxApp.h"
#include "platform/net/TlsTrust.h"
#include "support/AudioTestKit.h"
#include "support/FakeAppSeams.h"
#include "support/FakeDefaults.h"
#include "support/FakeLoginItem.h"
#include "support/FakeSecretStore.h"
#include "support/FakeTerminationNotice.h"
#include "support/TestEnvironment.h"
#include "util/ProcessConstants.h"
#include "util/ThreadScheduler.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace norvex;
using Steady = std::chrono::steady_clock;

namespace {

// Runs the main event loop for `ms`.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds of each thread of this process, by thread name (threads of one name added up).
std::map<std::string, double> threadCpuSeconds()
{
    std::map<std::string, double> seconds;
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(task.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t open = text.find('(');
        const size_t close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double ticks = 0;
        // utime and stime are the 12th and 13th fields after the name.
        for (int i = 1; i <= 13 && fields >> field; ++i)
            if (i >= 12) ticks += std::atof(field.c_str());
        seconds[text.substr(open + 1, close - open - 1)] += ticks / ticksPerSecond;
    }
    return seconds;
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

int argument(int argc, char** argv, int index, int fallback)
{
    return argc > index ? std::max(1, std::atoi(argv[index])) : fallback;
}

// The fake site program, reporting when each audio socket first carries audio. It answers the start
// at once: the figure is the recorder's.
class SiteProcess {
public:
    bool start()
    {
        process_.start(QStringLiteral(NORVEX_FAKE_SITE_PROGRAM), {"--report-audio", "--no-start-delay"});
        const QRegularExpression origin("origin:\\s+(\\S+)");
        const QRegularExpression certificates("SSL_CERT_FILE=(\\S+)");
        return waitFor(
            [&] {
                const auto o = origin.match(text_);
                const auto c = certificates.match(text_);
                if (!o.hasMatch() || !c.hasMatch()) return false;
                origin_ = o.captured(1).toStdString();
                certificates_ = c.captured(1).toStdString();
                return true;
            },
            60000);
    }
    // When socket `index` first carried audio, once the site has said so.
    std::optional<Steady::time_point> firstFrame(size_t index)
    {
        read();
        const auto found = firstFrames_.find(index);
        if (found == firstFrames_.end()) return std::nullopt;
        return found->second;
    }
    // Runs the main event loop until `seen` holds or `limitMs` passes; it wakes when the site prints
    // or ends, never to poll, so that it costs the figures nothing.
    bool waitFor(const std::function<bool()>& seen, int limitMs)
    {
        read();
        if (seen()) return true;
        QEventLoop loop;
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, &loop, [&] {
            read();
            if (seen()) loop.quit();
        });
        QObject::connect(&process_, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        loop.exec();
        return seen();
    }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    const std::string& origin() const { return origin_; }
    const std::string& certificates() const { return certificates_; }
    ~SiteProcess()
    {
        process_.terminate();
        process_.waitForFinished(10000);
    }

private:
    void read()
    {
        text_ += QString::fromUtf8(process_.readAllStandardOutput());
        static const QRegularExpression line("first-frame (\\d+) (\\d+)\\n");
        for (auto match = line.globalMatch(text_); match.hasNext();) {
            const auto found = match.next();
            firstFrames_[found.captured(1).toULongLong()] =
                Steady::time_point(std::chrono::nanoseconds(found.captured(2).toLongLong()));
        }
    }

    QProcess process_;
    QString text_;
    std::string origin_;
    std::string certificates_;
    std::map<size_t, Steady::time_point> firstFrames_;
};

// A tone played over and over by pacat in a process group of its own, stopped with the group (and
// by the leftover cleaner, however the bench ends). A pacat that fails waits before it is tried again.
class LoopedTone {
public:
    LoopedTone(const std::string& file, const std::string& device, const std::string& environment)
    {
        const std::string play = environment + " pacat --playback" + (device.empty() ? "" : " -d " + device) +
                                 " --format=float32le --rate=48000 --channels=1 " + file;
        const std::string command =
            "setsid sh -c 'while :; do " + play + " || sleep 1; done' >/dev/null 2>&1 & echo $!";
        FILE* shell = popen(command.c_str(), "r");
        if (shell && std::fscanf(shell, "%d", &group_) != 1) group_ = 0;
        if (shell) pclose(shell);
    }
    ~LoopedTone()
    {
        if (group_ > 0) ::kill(-group_, SIGTERM);
    }

private:
    int group_ = 0;
};

std::string toneFile(const std::string& name, double frequencyHz, float amplitude)
{
    const std::string path = test::testHome() + "/" + name + ".raw";
    const std::vector<float> samples = test::sineFrames(frequencyHz, 48000, amplitude, 48000 * 10);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * sizeof(float)));
    return path;
}

bool sinkExists(const std::string& name)
{
    FILE* shell = popen("pactl list short sinks 2>/dev/null", "r");
    if (!shell) return false;
    std::string listing;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, shell)) listing += buffer;
    pclose(shell);
    return listing.find("\t" + name + "\t") != std::string::npos;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    return values[index];
}

}  // namespace

int main(int argc, char** argv)
{
    const int starts = argument(argc, argv, 1, 20);
    const int steadySeconds = argument(argc, argv, 2, 60);
    const int memoryMinutes = argument(argc, argv, 3, 60);
    // The run's folder (the tones, the recorder's log, defaults and videos) and every process the run
    // starts go with it, however it ends.
    test::enterTestHome();
    QApplication application(argc, argv);
    setProcessConstants({});

    SiteProcess site;
    if (!site.start()) {
        std::fprintf(stderr, "norvex_app_bench: the fake site did not start\n");
        return 1;
    }
    ORIGINS = {site.origin(), site.origin()};
    setenv("SSL_CERT_FILE", site.certificates().c_str(), 1);
    trustCertificatesFromEnvironment();

    auto seamLog = std::make_shared<test::SeamLog>();
    LinuxAppSeams seams;
    seams.app.desktop = std::make_shared<test::FakeAppDesktop>(seamLog);
    seams.app.endProcess = [] {};
    seams.defaults = std::make_shared<test::FakeDefaults>();
    seams.secrets = std::make_shared<test::FakeSecretStore>(std::make_shared<MainQueue>());
    seams.loginItem = std::make_shared<test::FakeLoginItem>();
    seams.termination = std::make_shared<test::FakeTerminationNotice>();
    LinuxApp recorder(std::move(seams));
    App& app = recorder.app();
    app.launch(true);

    // Starts: each to the site's first audio frame, then stopped.
    std::vector<double> startSeconds;
    for (int i = 0; i < starts; ++i) {
        const auto begun = Steady::now();
        app.primary();
        std::optional<Steady::time_point> first;
        if (!site.waitFor([&] { return (first = site.firstFrame(static_cast<size_t>(i))).has_value(); }, 20000)) {
            std::fprintf(stderr, "norvex_app_bench: start %d sent no audio\n", i + 1);
            return 1;
        }
        startSeconds.push_back(std::chrono::duration<double>(*first - begun).count());
        app.stop();
        runFor(300);
    }
    std::printf("start_to_first_frame_p50_s %.3f\n", percentile(startSeconds, 0.5));
    std::printf("start_to_first_frame_p95_s %.3f\n", percentile(startSeconds, 0.95));
    std::fflush(stdout);

    // A steady recording with sound on both sides.
    const std::string mine = "PULSE_PROP='application.process.id=" + std::to_string(getpid()) + "'";
    LoopedTone call(toneFile("call", 440, 0.1f), "", "");
    std::unique_ptr<LoopedTone> microphone;
    if (sinkExists("mic_feed"))
        microphone = std::make_unique<LoopedTone>(toneFile("mic", 1037, 0.3f), "mic_feed", mine);
    app.primary();
    if (!site.waitFor([&] { return site.firstFrame(static_cast<size_t>(starts)).has_value(); }, 20000)) {
        std::fprintf(stderr, "norvex_app_bench: the steady recording sent no audio\n");
        return 1;
    }
    // Whether the recording runs on, after the main loop ran for up to `ms` (it wakes when the site ends).
    const auto recordsFor = [&](int ms) {
        site.waitFor([&] { return !site.running(); }, ms);
        if (site.running() && app.state().recording.link) return true;
        std::fprintf(stderr, "norvex_app_bench: the recording ended (%s) before the figures were taken\n",
                     site.running() ? "the recorder stopped it" : "the fake site went away");
        return false;
    };
    if (!recordsFor(5000)) return 1;
    const auto wallStart = Steady::now();
    const double cpuStart = cpuSeconds();
    const auto threadsStart = threadCpuSeconds();
    if (!recordsFor(steadySeconds * 1000)) return 1;
    const double wall = std::chrono::duration<double>(Steady::now() - wallStart).count();
    std::printf("steady_cpu_percent_of_one_core %.2f\n", 100.0 * (cpuSeconds() - cpuStart) / wall);
    for (const auto& [name, seconds] : threadCpuSeconds()) {
        const auto before = threadsStart.find(name);
        const double used = seconds - (before == threadsStart.end() ? 0.0 : before->second);
        if (used > 0) std::printf("steady_cpu_percent_thread %s %.2f\n", name.c_str(), 100.0 * used / wall);
    }
    std::fflush(stdout);

    // Resident memory after one minute of recording and after the last, and at every minute between
    // so that a run cut short still tells the slope.
    const auto recordingSince = wallStart - std::chrono::seconds(5);
    double firstMinuteMb = 0;
    double lastMb = 0;
    for (int minute = 1; minute <= std::max(1, memoryMinutes); ++minute) {
        const auto left = recordingSince + std::chrono::minutes(minute) - Steady::now();
        if (!recordsFor(static_cast<int>(
                std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count()))))
            return 1;
        lastMb = residentMegabytes();
        if (minute == 1) firstMinuteMb = lastMb;
        std::printf("rss_minute %d %.1f\n", minute, lastMb);
        std::fflush(stdout);
    }
    std::printf("rss_after_1_min_mb %.1f\n", firstMinuteMb);
    std::printf("rss_after_%d_min_mb %.1f\n", memoryMinutes, lastMb);
    std::printf("rss_growth_mb %.1f\n", lastMb - firstMinuteMb);
    app.stop();
    runFor(1500);
    return 0;
}
