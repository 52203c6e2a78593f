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
    // The windows the window manager manages.
    std::vector<std::uint32_t> clients();
    // Whether a window manager named itself on the root window.
    bool windowManagerAnnounced();
    // Asks the window manager to iconify `window`, as a title bar's minimize button does.
    void requestIconify(std::uint32_t window);

private:
    std::unique_ptr<XcbConnection> x11_;
};

}  // namespace norvex::test
