/*
 * Stops a helper process in two steps, terminate then kill, each given five seconds, and leaves
 * the pointer empty.
 */
#include "support/StopProcess.h"

namespace norvex::test {

void stopProcess(std::unique_ptr<QProcess>& process)
{
    if (!process) return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
}

}  // namespace norvex::test
