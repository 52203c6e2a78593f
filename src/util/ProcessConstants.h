#pragma once

#include <functional>
#include <string>
#include <vector>

namespace norvex {

// Process-wide constants, set once by setProcessConstants() before any component exists and never
// changed afterwards.
extern double RATE;                       // samples per second of all mixed and played audio
extern int FRAME;                         // samples in one mixer frame (80 ms at RATE)
extern int BATCH;                         // mixer frames per clock tick
extern int CANCEL_WINDOW;                 // seconds in which an automatic recording can be cancelled and deleted
extern std::vector<std::string> ORIGINS;  // accepted site origins, element 0 first; never empty
extern size_t START_ORIGINS;              // leading ORIGINS a start asks (1 or 2): the second is the fallback

struct OriginSources {
    std::vector<std::string> builtIn;       // the two built-in origins
    const char* environment = nullptr;      // NORVEX_ORIGINS (comma-separated) or null
    std::vector<std::string> fromDefaults;  // strings of the "origins" default, in order
};

struct AssembledOrigins {
    std::vector<std::string> origins;
    size_t startCount = 0;  // the leading origins a start asks: at most two
    bool operator==(const AssembledOrigins&) const = default;
};

// The accepted origins: the built-ins (or the environment's list, whole, in their place), then the
// defaults' strings, each once. An element that is not "https://" + an authority is left out and
// reported through `logLine`, without any user name or password it holds; when nothing of the
// environment's list remains, the built-ins stand. A start asks the first one or two of the
// built-ins or the environment's list, never an origin of the defaults.
AssembledOrigins assembleOrigins(const OriginSources& sources, const std::function<void(const std::string&)>& logLine);

// True for "https://" followed by a host (a name or an address, IPv6 in brackets) with an optional
// port from 1 to 65535, and nothing after it.
bool isHttpsOrigin(const std::string& text);

// Sets RATE, FRAME, BATCH, CANCEL_WINDOW, ORIGINS and START_ORIGINS.
void setProcessConstants(const std::vector<std::string>& originsDefault);

// The built-in origins this build was configured with.
std::vector<std::string> builtInOrigins();

}  // namespace norvex
