#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvex {

class CaptureClients;
struct CaptureClient;

// Tells the call in progress, and its application, from the processes recording audio right now.
// Keeps no state between scans.
class CallDetector {
public:
    struct Call {
        std::string app;     // the display name of the matching table row ("Zoom", "a browser")
        std::string bundle;  // the identifier of the process recording, as the audio server names it
        bool operator==(const Call&) const = default;
    };

    struct App {
        std::string_view prefix;  // a plain, case-sensitive prefix of an application identifier
        std::string_view name;
    };

    // Call applications first, then browsers. Several rows may share a name.
    static const std::array<App, 37> apps;

    struct Scan {
        std::optional<Call> call;
        std::vector<std::string> usingInput;  // identifiers of every other process recording, in the server's order
        bool operator==(const Scan&) const = default;
    };

    // Any thread. The call belongs to the first recording process (in the server's order) that
    // matches a row; within that process the first matching row names it. A list that cannot be
    // read gives no call and no users.
    static Scan scan(CaptureClients& clients);
    // The same over a list already read.
    static Scan scan(const std::vector<CaptureClient>& clients);

    // The first row whose prefix `bundle` starts with.
    static const App* appFor(std::string_view bundle);
};

}  // namespace norvex
