/*
 * Every scripted list sits behind one mutex, and each read returns a copy taken under it. A test
 * can rescript from one thread while the code under test reads from another.
 */
#pragma once

#include "platform/x11/WindowServer.h"

#include <algorithm>
#include <mutex>

namespace norvex::test {

// Scripted windows, front to back; the front order is the on-screen ones in that order unless the
// test sets one. Any thread.
class FakeWindowServer final : public WindowServer {
public:
    void setWindows(std::vector<WindowInfo> windows)
    {
        std::lock_guard lock(mutex_);
        windows_ = std::move(windows);
    }
    void setFrontOrder(std::optional<std::vector<WindowId>> order)
    {
        std::lock_guard lock(mutex_);
        frontOrder_ = std::move(order);
    }
    void setScreens(std::vector<ScreenRect> screens)
    {
        std::lock_guard lock(mutex_);
        screens_ = std::move(screens);
    }
    void setAllowed(bool allowed)
    {
        std::lock_guard lock(mutex_);
        allowed_ = allowed;
    }
    void removeWindow(WindowId id)
    {
        std::lock_guard lock(mutex_);
        // This leaves an order set by setFrontOrder untouched, so the removed id can still appear
        // there.
        std::erase_if(windows_, [id](const WindowInfo& window) { return window.id == id; });
    }
    int windowsCalls() const
    {
        std::lock_guard lock(mutex_);
        return windowsCalls_;
    }

    std::vector<WindowInfo> windows() override
    {
        std::lock_guard lock(mutex_);
        // Only windows() calls are counted, so a test can check how often the list was read.
        ++windowsCalls_;
        return windows_;
    }
    std::vector<WindowId> frontOrder() override
    {
        std::lock_guard lock(mutex_);
        // With no scripted order, windows_ is filtered to its on-screen entries and keeps their
        // front-to-back order: windows 1 (on), 2 (off) and 3 (on) give [1, 3].
        if (frontOrder_) return *frontOrder_;
        std::vector<WindowId> order;
        for (const auto& window : windows_) {
            if (window.onScreen) order.push_back(window.id);
        }
        return order;
    }
    bool windowExists(WindowId id) override
    {
        std::lock_guard lock(mutex_);
        return std::any_of(windows_.begin(), windows_.end(),
                           [id](const WindowInfo& window) { return window.id == id; });
    }
    std::vector<ScreenRect> screens() override
    {
        std::lock_guard lock(mutex_);
        return screens_;
    }
    bool screenRecordingAllowed() override
    {
        std::lock_guard lock(mutex_);
        return allowed_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<WindowInfo> windows_;
    std::optional<std::vector<WindowId>> frontOrder_;
    // One 1920x1080 screen at the origin until the test scripts others.
    std::vector<ScreenRect> screens_{{0, 0, 1920, 1080}};
    bool allowed_ = true;
    int windowsCalls_ = 0;
};

}  // namespace norvex::test
