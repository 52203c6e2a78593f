#pragma once

#include <QProcess>
#include <QRect>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace norvex::test {

// The test window program (norvex-test-window) in a process of its own, on a given display.
class TestWindow {
public:
    struct Options {
        std::string display;  // ":N"
        std::string title = "Test window";
        QRect geometry{100, 100, 800, 600};  // the client area
        int slide = 1;
        std::optional<QRect> webDocument;  // inside the window
        bool record = false;               // take audio input from PulseAudio
        bool busy = false;                 // text and a camera tile in place of a plain colour
        double toneHz = 0;                 // plays a sine of this frequency to the default output
        std::string appId;                 // the application.id the sound server knows the program by
        // Run as a copy of the program under this name ("zoom"), so it passes for that application.
        std::string binaryName;
        // The session bus for the program; empty: this process's own. Without any, an address that
        // leads nowhere, so the program never starts a bus of its own.
        std::string sessionBus;
    };

    // A window of `title` with its client area at `geometry` on `display`, the rest as by default.
    static Options on(const std::string& display, const std::string& title, QRect geometry = {100, 100, 800, 600});
    // Starts one, counting a window that does not come up as a failure of the running test.
    static std::unique_ptr<TestWindow> open(const Options& options);

    explicit TestWindow(Options options);
    ~TestWindow();

    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    std::uint32_t windowId() const { return windowId_; }
    int pid() const;

    // Sends one command ("next", "title Zoom Meeting", "resize 640 480", …) and waits until the
    // program says the display has it.
    bool command(const std::string& line);

private:
    std::optional<std::string> readLine();

    std::unique_ptr<QProcess> process_;
    std::uint32_t windowId_ = 0;
    std::string error_;
};

}  // namespace norvex::test
