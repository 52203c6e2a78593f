// The call watch's tick with 20 recording processes on the sound server of PULSE_SERVER (the
// tests' private PulseAudio), one line per figure:
//   the main thread's share of a tick: asking for the scan plus taking its answer
//   (goal: median under 5 ms, worst under 20 ms);
//   the scan itself on its worker, from the ask to the answer on the main thread.
// The recorder is the Linux app on fake seams; "autoRecord" is off so that no tick starts one.
#include "app/desktop/calls/CallScanner.h"
#include "app/desktop/calls/CallsDesktop.h"
#include "app/desktop/calls/CallsTestKit.h"
#include "app/linux/LinuxApp.h"
#include "platform/pulse/linux/PulseCaptureClients.h"
#include "platform/pulse/linux/PulseConnection.h"
#include "support/FakeAppSeams.h"
#include "support/FakeDefaults.h"
#include "support/FakeLoginItem.h"
#include "support/FakeNotificationCenter.h"
#include "support/FakeSecretStore.h"
#include "support/FakeTerminationNotice.h"
#include "support/TestEnvironment.h"
#include "util/ProcessConstants.h"
#include "util/SerialQueue.h"
#include "util/ThreadScheduler.h"

#include <QApplication>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace norvex;
using Steady = std::chrono::steady_clock;

namespace {

constexpr int kRecorders = 20;
constexpr int kTicks = 200;

double microsBetween(Steady::time_point from, Steady::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

void printFigure(const char* name, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    std::printf("%s_median_us %.1f\n", name, samples[samples.size() / 2]);
    std::printf("%s_max_us %.1f\n", name, samples.back());
}

// A scanner that times what its answers cost the main thread.
class TimedScanner final : public CallScanSource {
public:
    explicit TimedScanner(std::shared_ptr<CallScanSource> inner) : inner_(std::move(inner)) {}

    bool scan(std::function<void(CallScanAnswer)> done) override
    {
        askedAt = Steady::now();
        return inner_->scan([this, done = std::move(done)](CallScanAnswer answer) {
            answeredAt = Steady::now();
            done(std::move(answer));
            takenAt = Steady::now();
            answered = true;
        });
    }

    Steady::time_point askedAt, answeredAt, takenAt;
    bool answered = false;

private:
    std::shared_ptr<CallScanSource> inner_;
};

// Recording processes, each under an id of its own: two call applications, the rest plain recorders.
std::vector<std::unique_ptr<QProcess>> startRecorders()
{
    std::vector<std::unique_ptr<QProcess>> recorders;
    for (int i = 0; i < kRecorders; ++i) {
        auto process = std::make_unique<QProcess>();
        auto environment = QProcessEnvironment::systemEnvironment();
        const char* callApps[] = {"us.zoom.xos", "org.mozilla.firefox"};
        const QString id = i < 2 ? QString(callApps[i]) : QString("org.example.recorder%1").arg(i);
        environment.insert("PULSE_PROP", "application.id=" + id);
        process->setProcessEnvironment(environment);
        process->start("parecord", {"--raw", "/dev/null"});
        recorders.push_back(std::move(process));
    }
    return recorders;
}

}  // namespace

int main(int argc, char** argv)
{
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    if (!std::getenv("PULSE_SERVER")) {
        std::printf("call_watch_error PULSE_SERVER names no sound server (run under scripts/services.sh)\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    setProcessConstants({});
    auto recorders = startRecorders();

    auto mainQueue = std::make_shared<MainQueue>();
    auto pulse = PulseConnection::create(std::make_shared<SerialQueue>("norvex.pulse-retry"));
    auto clients = std::make_shared<PulseCaptureClients>(pulse);
    auto scanner = std::make_shared<TimedScanner>(
        std::make_shared<QueuedCallScanner>(clients, std::make_shared<SerialQueue>("norvex.calls"), mainQueue));

    auto seamLog = std::make_shared<test::SeamLog>();
    auto seam = std::make_shared<test::CallsSeam>();
    auto defaults = std::make_shared<test::FakeDefaults>();
    defaults->set("autoRecord", false);
    LinuxAppSeams seams;
    seams.app.stores = std::make_shared<test::FakeAppStores>(seamLog);
    seams.app.capture = std::make_shared<test::FakeAppCapture>(seamLog);
    seams.app.desktop = seam;
    seams.app.endProcess = [] {};
    seams.defaults = defaults;
    seams.secrets = std::make_shared<test::FakeSecretStore>(mainQueue);
    seams.loginItem = std::make_shared<test::FakeLoginItem>();
    seams.termination = std::make_shared<test::FakeTerminationNotice>();
    LinuxApp recorder(std::move(seams));
    CallsDesktop calls(recorder.app(), {std::make_shared<test::FakeNotificationCenter>(), scanner, nullptr});

    // Until every recorder shows up in a scan.
    const auto seen = [&] { return recorder.app().state().calls.micUsers.size(); };
    for (int i = 0; i < 100 && seen() < static_cast<size_t>(kRecorders); ++i) {
        scanner->answered = false;
        calls.watchCalls();
        test::runEventsUntil([&] { return scanner->answered; });
        test::runEventsUntil([] { return false; }, std::chrono::milliseconds(100));
    }
    std::printf("call_watch_recorders_seen %zu\n", seen());

    std::vector<double> mainUs;
    std::vector<double> scanUs;
    for (int i = 0; i < kTicks; ++i) {
        scanner->answered = false;
        const auto tickAt = Steady::now();
        calls.watchCalls();
        const auto askDone = Steady::now();
        if (!test::runEventsUntil([&] { return scanner->answered; })) {
            std::printf("call_watch_error no answer\n");
            return 1;
        }
        mainUs.push_back(microsBetween(tickAt, askDone) + microsBetween(scanner->answeredAt, scanner->takenAt));
        scanUs.push_back(microsBetween(scanner->askedAt, scanner->answeredAt));
    }
    printFigure("call_watch_tick_main_thread", mainUs);
    printFigure("call_watch_scan_until_answered", scanUs);
    for (auto& process : recorders) {
        process->kill();
        process->waitForFinished(2000);
    }
    return 0;
}
