#pragma once

#include <QProcess>

#include <memory>

namespace norvex::test {

// Ends a helper process by its pid: asks it to stop, kills it when it does not, waits for it.
void stopProcess(std::unique_ptr<QProcess>& process);

}  // namespace norvex::test
