#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <string>

namespace norvex::test {

// What the test window program asks of the X server past the toolkit, on the toolkit's own
// connection. Main thread of that program.

// Waits until the X server has handled everything sent so far.
void roundTrip();

// Whether a window manager announced itself on the root window.
bool windowManagerRunning();

// Whether the map request of `window` went nowhere: the window is unmapped and no window manager
// has taken it (none set WM_STATE on it).
bool mapRequestLost(std::uint32_t window);

// Asks for `window` to be mapped once more.
void mapAgain(std::uint32_t window);

// What the display holds of `window`, for a message: whether a window manager announced itself,
// the window's map state and whether a window manager took it.
std::string describeWindow(std::uint32_t window);

// Notes when the X server exposes `window` whole, as the toolkit receives it. The server does so as
// the window becomes viewable, which under a window manager is only once the manager has mapped the
// window's frame; the toolkit may count the window as exposed before that, and it draws the window
// again when the server's exposure comes. Watches the application while it lives.
class ExposureWatch final : public QAbstractNativeEventFilter {
public:
    explicit ExposureWatch(std::uint32_t window);
    ~ExposureWatch() override;

    bool exposed() const { return exposed_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t window_;
    bool exposed_ = false;
};

}  // namespace norvex::test
