#pragma once

#include <string>

namespace norvex::test {

// Nothing a test program starts outlives it, however the program ends (a crash, an abort, SIGKILL
// from ctest's time-out): a helper process forked here waits for the program's end, then stops
// every process that carries the program's mark in its environment (its children and theirs: X
// servers, window managers, the app, players), first with SIGTERM so they can clean up after
// themselves, and removes `folder`. It also points TMPDIR into `folder`, so the temporary files of
// the program and of its children go with it.
// Main thread, first thing in main: before any other thread or child process exists.
void startLeftoverCleaner(const std::string& folder);

}  // namespace norvex::test
