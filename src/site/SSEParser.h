#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvex {

// Incremental Server-Sent Events parser: bytes in, completed (event name, data) pairs out. Lines and
// multi-byte characters may be split across calls freely.
struct SSEParser {
    struct Event {
        std::string event;
        std::string data;
        bool operator==(const Event&) const = default;
    };

    std::string buffer;             // bytes not yet ended by a line feed
    std::string event;              // name of the event being collected
    std::vector<std::string> data;  // its data lines

    std::vector<Event> feed(std::string_view bytes);

private:
    void takeLine(std::string_view line, std::vector<Event>& out);
};

}  // namespace norvex
