// How much resident memory uploading a 300 MB video costs (goal: under 30 MB more), against the
// fake site running as a separate process so that its copy of the body is not counted.
#include "capture/VideoUpload.h"
#include "platform/desktop/DeviceKeyStore.h"
#include "platform/net/TlsTrust.h"
#include "platform/net/qt/QtHttpClient.h"
#include "support/FakeSecretStore.h"
#include "support/TestEnvironment.h"
#include "util/Log.h"
#include "util/ProcessConstants.h"
#include "util/SerialQueue.h"
#include "util/ThreadScheduler.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

using namespace norvex;

namespace {

long residentKib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// The value after `key` on the fake site's output, up to the next blank or line end.
std::string valueAfter(const std::string& text, const std::string& key)
{
    const size_t at = text.find(key);
    if (at == std::string::npos) return "";
    const size_t from = at + key.size();
    return text.substr(from, text.find_first_of(" \n", from) - from);
}

}  // namespace

int main(int argc, char** argv)
{
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    QCoreApplication application(argc, argv);
    const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 300;

    QProcess site;
    site.start(NORVEX_FAKE_SITE, {});
    std::string banner;
    while (banner.find("SSL_CERT_FILE=") == std::string::npos ||
           banner.find('\n', banner.find("SSL_CERT_FILE=")) == std::string::npos) {
        if (!site.waitForReadyRead(10000)) {
            std::fprintf(stderr, "upload bench: the fake site did not start\n");
            return 1;
        }
        banner += site.readAllStandardOutput().toStdString();
    }
    const std::string origin = valueAfter(banner, "NORVEX_ORIGINS=");
    setenv("NORVEX_ORIGINS", origin.c_str(), 1);
    setenv("SSL_CERT_FILE", valueAfter(banner, "SSL_CERT_FILE=").c_str(), 1);
    setProcessConstants({});
    trustCertificatesFromEnvironment();

    const std::string token = "abcdefghijklmnopqrst";
    const std::string file = test::testHome() + "/video.mp4";
    {
        std::ofstream out(file, std::ios::binary);
        const std::string chunk(1 << 20, 'v');
        for (long long i = 0; i < megabytes; ++i) out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }

    auto main = std::make_shared<MainQueue>();
    auto secrets = std::make_shared<test::FakeSecretStore>(main);
    secrets->seed("deviceKey", "bench-key");
    auto retries = std::make_shared<SerialQueue>("norvex.upload-retry");
    auto upload =
        VideoUpload::make({std::make_shared<QtHttpClient>(), std::make_shared<DeviceKeyStore>(secrets, main), retries});

    const std::string logBefore = logFilePath();
    const long before = residentKib();
    long peak = before;
    const auto start = std::chrono::steady_clock::now();
    // One try: the fake site answers 404 once the whole body is in, and the file stays.
    upload->send(file, ORIGINS[0], token, 1760000000123, 1, 1);
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] { peak = std::max(peak, residentKib()); });
    sample.start(20);
    // The upload is over when the fake site has answered, which the log records; a try that never
    // went out (no key) is logged too, and ends the run instead of leaving it waiting.
    const auto logged = [&](const char* line) {
        std::ifstream log(logBefore);
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        return text.find(line) != std::string::npos;
    };
    bool sent = false;
    while (!(sent = logged("video: upload failed (")) && !logged("video: not sent"))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (sent)
        std::printf("uploading %lld MB: resident memory grew by %.1f MB (goal under 30 MB), %.1f s\n", megabytes,
                    double(peak - before) / 1024.0, seconds);
    else
        std::fprintf(stderr, "upload bench: the video was not sent\n");
    site.kill();
    site.waitForFinished();
    return sent ? 0 : 1;
}
