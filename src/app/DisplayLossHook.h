#pragma once

#include <QString>

#include <functional>

namespace norvex {

// Qt ends the process (exit(1)) when the X server goes away, right after warning about it. That
// warning is the last moment at which the whole program still runs, so `beforeExit` runs there:
// once, on the thread that warns (the main thread). Other messages go on to Qt's handler.
class DisplayLossHook {
public:
    // Main thread, once, before the event loop runs.
    static void install(std::function<void()> beforeExit);
    // Whether `message` is Qt's warning that the connection to the X server broke.
    static bool isLossWarning(const QString& message);
};

}  // namespace norvex
