#include "site/SSEParser.h"

#include "util/Utf8.h"

namespace norvex {

namespace {
constexpr std::string_view kDataPrefix = "data:";
constexpr size_t kLongEventBytes = 1024 * 1024;
}  // namespace

std::vector<SSEParser::Event> SSEParser::feed(std::string_view bytes)
{
    std::vector<Event> out;
    while (!bytes.empty() && !overLimit_) {
        const size_t newline = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, newline);
        bytes = newline == std::string_view::npos ? std::string_view() : bytes.substr(newline + 1);
        const bool ended = newline != std::string_view::npos;

        if (streamingData_) {
            growFor(piece.size());
            data_.append(piece);
            if (ended) finishDataLine();
        } else if (ended && partial_.empty()) {
            // The common case: a whole line within one piece, taken without a copy.
            takeLine(piece, out);
        } else {
            partial_.append(piece);
            if (ended) {
                takeLine(partial_, out);
                partial_.clear();
            } else if (partial_.size() > kDataPrefix.size() && partial_.starts_with(kDataPrefix)) {
                // A data line that goes on: its value grows in place in the event's data.
                startDataLine();
                appendData(std::string_view(partial_).substr(kDataPrefix.size()));
                partial_.clear();
                streamingData_ = true;
            }
        }
        if (pendingBytes() > kLimitBytes) {
            overLimit_ = true;
            partial_ = std::string();
            event_ = std::string();
            data_ = std::string();
        }
    }
    return out;
}

void SSEParser::takeLine(std::string_view line, std::vector<Event>& out)
{
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
        if (hasData_) out.push_back(Event{std::move(event_), std::move(data_)});
        event_.clear();
        data_.clear();
        hasData_ = false;
        return;
    }
    if (line.front() == ':') return;

    // The field names are ASCII, so splitting before repairing the text finds the same field.
    std::string_view field = line;
    std::string_view value;
    if (const size_t colon = line.find(':'); colon != std::string::npos) {
        field = line.substr(0, colon);
        value = line.substr(colon + 1);
    }
    if (field == "event") {
        if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        event_ = validUtf8(value);
    } else if (field == "data") {
        startDataLine();
        appendData(value);
        finishDataLine();
    }
}

void SSEParser::startDataLine()
{
    if (hasData_) data_ += '\n';
    hasData_ = true;
    lineStart_ = data_.size();
}

// The value as it follows the colon: one leading blank is not part of it.
void SSEParser::appendData(std::string_view value)
{
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    data_.append(value);
}

// A long event reserves room up to the bound at once: the system maps pages only as they are
// written, and the event is never copied again while it grows.
void SSEParser::growFor(size_t byteCount)
{
    if (data_.size() + byteCount <= data_.capacity() || data_.size() < kLongEventBytes) return;
    data_.reserve(kLimitBytes + byteCount);
}

void SSEParser::finishDataLine()
{
    streamingData_ = false;
    if (data_.size() > lineStart_ && data_.back() == '\r') data_.pop_back();
    const std::string_view line = std::string_view(data_).substr(lineStart_);
    if (isValidUtf8(line)) return;
    const std::string repaired = validUtf8(line);
    data_.replace(lineStart_, std::string::npos, repaired);
}

}  // namespace norvex
