#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvex {

// Incremental Server-Sent Events parser: bytes in, completed (event name, data) pairs out. Lines and
// multi-byte characters may be split across calls freely. Each byte is scanned once and a long data
// line grows in place in its event, so the cost grows with the bytes fed, however long a line is.
class SSEParser {
public:
    struct Event {
        std::string event;
        std::string data;
        bool operator==(const Event&) const = default;
    };

    // Most bytes an unfinished line and the event being collected may hold together: far above the
    // largest snapshot of a long meeting, and a cap on what a broken or hostile stream can pin.
    static constexpr std::size_t kLimitBytes = 32 * 1024 * 1024;

    std::vector<Event> feed(std::string_view bytes);

    // True once the pending bytes went past kLimitBytes. What was pending is dropped, later bytes are
    // ignored, and the stream should be ended; a new stream needs a new parser.
    bool overLimit() const { return overLimit_; }

    // Bytes held for the unfinished line and the event being collected.
    std::size_t pendingBytes() const { return partial_.size() + event_.size() + data_.size(); }

private:
    void takeLine(std::string_view line, std::vector<Event>& out);
    void startDataLine();
    void appendData(std::string_view value);
    void growFor(std::size_t byteCount);
    void finishDataLine();

    std::string partial_;         // the start of an unfinished line that is not being streamed
    bool streamingData_ = false;  // the unfinished line is a data line whose value goes straight to data_
    std::size_t lineStart_ = 0;   // where that value starts in data_
    std::string event_;           // name of the event being collected
    std::string data_;            // its data lines, joined by line feeds
    bool hasData_ = false;        // whether any data line came, even an empty one
    bool overLimit_ = false;
};

}  // namespace norvex
