#pragma once

#include <QRect>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvex {
class XcbConnection;
}

namespace norvex::test {

// The EWMH hints of a window as the X server holds them.
struct WindowHints {
    std::vector<std::string> states;
    std::optional<std::uint32_t> desktop;
    bool hasState(const std::string& name) const;
};

// Looks at windows from a connection of its own, as another client would.
class X11Probe {
public:
    // `display` empty: the DISPLAY of the environment.
    explicit X11Probe(const std::string& display = {});
    ~X11Probe();

    bool connected();
    WindowHints hints(std::uint32_t window);
    // The window's frame on the root window: its inside plus the window manager's frame extents.
    std::optional<QRect> frame(std::uint32_t window);
    bool viewable(std::uint32_t window);
    // The window's bits per pixel: 32 for a window with an alpha channel.
    int depth(std::uint32_t window);
    // _NET_WM_NAME, as a task bar lists the window.
    std::string title(std::uint32_t window);
    // How many icon images _NET_WM_ICON holds.
    int iconCount(std::uint32_t window);
    // The first of its _NET_WM_WINDOW_TYPE names ("_NET_WM_WINDOW_TYPE_DIALOG"); empty when it has none.
    std::string windowType(std::uint32_t window);
    // The process that says it owns the window (_NET_WM_PID).
    std::optional<int> pid(std::uint32_t window);
    // WM_TRANSIENT_FOR: the window it belongs to.
    std::optional<std::uint32_t> transientFor(std::uint32_t window);
    // The windows the window manager manages.
    std::vector<std::uint32_t> clients();
    // The same, bottom to top, as the window manager stacks them.
    std::vector<std::uint32_t> stacking();
    // Whether a window manager named itself on the root window.
    bool windowManagerAnnounced();
    // Asks the window manager to iconify `window`, as a title bar's minimize button does.
    void requestIconify(std::uint32_t window);
    // Asks the window manager to bring `window` to the front and focus it, as a task bar does; it
    // raises and focuses the window as a click on it does.
    void requestActivate(std::uint32_t window);
    // Returns once the window manager has handled what was asked of it before (it answers a request
    // of its own after them), or false after `limitMs`.
    bool settle(int limitMs = 20000);
    // Sends `window` the press and release of the key that types `letter` (a lower-case ASCII
    // letter) with Ctrl held, as a program that types for the person does.
    bool pressWithControl(std::uint32_t window, char letter);
    // Asks the window manager to close `window`, as a title bar's close button does.
    void requestClose(std::uint32_t window);

private:
    std::unique_ptr<XcbConnection> x11_;
};

}  // namespace norvex::test
