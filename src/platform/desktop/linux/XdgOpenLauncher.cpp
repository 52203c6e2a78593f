#include "platform/desktop/linux/XdgOpenLauncher.h"

#include <QProcess>
#include <QTimer>

#include <memory>
#include <utility>

namespace norvex {

namespace {

// A failing opener ends once it has tried every browser it knows, which takes seconds on a busy
// machine; one still running after this has a browser in its foreground.
constexpr int kStillRunningMeansOpenedMs = 10000;

}  // namespace

XdgOpenLauncher::XdgOpenLauncher(QString program) : program_(std::move(program)) {}

void XdgOpenLauncher::open(const QUrl& url, std::function<void(bool opened)> done)
{
    // Without a parent: a browser running in the opener's foreground outlives this object.
    auto* process = new QProcess();
    process->setProgram(program_);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());

    auto pending = std::make_shared<std::function<void(bool)>>(std::move(done));
    const auto report = [pending](bool opened) {
        if (auto answer = std::exchange(*pending, nullptr)) answer(opened);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        report(false);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, report](int exitCode, QProcess::ExitStatus status) {
                         report(status == QProcess::NormalExit && exitCode == 0);
                         process->deleteLater();
                     });
    QTimer::singleShot(kStillRunningMeansOpenedMs, process, [report] { report(true); });
    process->start();
}

}  // namespace norvex
