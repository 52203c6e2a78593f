#pragma once

#include "store/SessionStore.h"

#include <chrono>
#include <string>

namespace norvex {

// The store fields the header reads.
struct HeaderInputs {
    SessionStore::Rec rec = SessionStore::Rec::recording;
    bool micMuted = false;
    bool finished = false;
    bool connected = true;
    std::chrono::system_clock::time_point started;
    std::string title;
    SessionStore::Delivery delivery = SessionStore::Delivery::sending;
    SessionStore::Deletion deletion = SessionStore::Deletion::none;

    static HeaderInputs of(const SessionStore& store);
    bool operator==(const HeaderInputs&) const = default;
};

struct HeaderLook {
    enum class Dot { red, orange, gray };

    Dot dot = Dot::red;
    std::string status;
    bool reconnecting = false;
    bool held = false;      // the site has not taken the audio yet
    bool controls = false;  // pause or resume, microphone and stop
    std::string pauseSymbol;
    std::string pauseHelp;
    std::string micSymbol;
    std::string micHelp;
    bool micOrange = false;
    bool titleRow = false;
    std::string title;
    bool operator==(const HeaderLook&) const = default;
};

// The status line at the moment `now`.
std::string headerStatus(const HeaderInputs& in, std::chrono::system_clock::time_point now);
HeaderLook headerLook(const HeaderInputs& in, std::chrono::system_clock::time_point now);

}  // namespace norvex
