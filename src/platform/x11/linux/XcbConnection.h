#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace norvex {

// A reply of XCB, freed with free().
struct XcbFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

// One connection to the X display, opened when first needed and opened again after a loss (a
// server that went away, or one that refused us). Not thread-safe: the owner serialises calls.
class XcbConnection {
public:
    // `displayName` empty: the DISPLAY of the environment.
    explicit XcbConnection(std::string displayName);
    ~XcbConnection();

    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    // The open connection, after reopening a lost one; null when the display cannot be reached.
    xcb_connection_t* get();
    // The connection as it is, without reopening; null when closed or broken.
    xcb_connection_t* current() const;
    bool broken() const;
    // Counts the openings, so state made on an earlier connection (redirections) can be told stale.
    int generation() const { return generation_; }
    // Throws away queued events and errors of requests whose outcome nobody waits for.
    void discardEvents();

    xcb_window_t root() const { return root_; }
    xcb_screen_t* screen() const { return screen_; }
    const xcb_ewmh_connection_t& atoms() const { return ewmh_; }

    bool hasComposite() const { return composite_; }
    bool hasDamage() const { return damage_; }
    bool hasResources() const { return resources_; }
    bool hasRandr() const { return randr_; }
    // The first event code of DAMAGE.
    std::uint8_t damageEventBase() const { return damageEventBase_; }

private:
    bool open();
    void close();

    std::string displayName_;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
    bool composite_ = false;
    bool damage_ = false;
    bool resources_ = false;
    bool randr_ = false;
    std::uint8_t damageEventBase_ = 0;
    int generation_ = 0;
};

}  // namespace norvex
