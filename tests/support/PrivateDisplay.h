#pragma once

#include <QProcess>

#include <memory>
#include <string>

namespace norvex::test {

// An X server of this test's own (Xvfb, found through -displayfd), optionally with the openbox
// window manager, so another test's windows never meet ours. Both end with the object, by pid.
class PrivateDisplay {
public:
    struct Options {
        int width = 1280;
        int height = 800;
        bool windowManager = false;
        // For a test that restarts the server: its number is taken from a range far above the
        // ones -displayfd hands out, so no other test's server takes it while this one is down.
        bool restartable = false;
    };

    explicit PrivateDisplay(Options options);
    PrivateDisplay() : PrivateDisplay(Options{}) {}
    ~PrivateDisplay();

    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Whether the server (and the window manager, when asked for) is up; error() tells otherwise.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The display name, ":N".
    const std::string& name() const { return name_; }
    // Stops the X server now, as a crash or logout would.
    void kill();
    // Starts a new X server under the same display name, without a window manager.
    bool restart();

private:
    bool startServer(const std::string& fixedName);
    bool startWindowManager();

    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> windowManager_;
    Options options_;
    std::string name_;
    std::string error_;
};

}  // namespace norvex::test
