#include "site/SSEParser.h"

#include "util/Utf8.h"

namespace norvex {

std::vector<SSEParser::Event> SSEParser::feed(std::string_view bytes)
{
    std::vector<Event> out;
    buffer.append(bytes);
    size_t start = 0;
    for (size_t newline = buffer.find('\n'); newline != std::string::npos; newline = buffer.find('\n', start)) {
        std::string_view line(buffer.data() + start, newline - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        takeLine(line, out);
        start = newline + 1;
    }
    buffer.erase(0, start);
    return out;
}

void SSEParser::takeLine(std::string_view rawLine, std::vector<Event>& out)
{
    if (rawLine.empty()) {
        if (!data.empty()) {
            Event completed{std::move(event), {}};
            for (size_t i = 0; i < data.size(); ++i) {
                if (i > 0) completed.data += '\n';
                completed.data += data[i];
            }
            out.push_back(std::move(completed));
        }
        event.clear();
        data.clear();
        return;
    }
    if (rawLine.front() == ':') return;

    const std::string line = validUtf8(rawLine);
    std::string_view field = line;
    std::string_view value;
    if (const size_t colon = line.find(':'); colon != std::string::npos) {
        field = std::string_view(line).substr(0, colon);
        value = std::string_view(line).substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    }
    if (field == "event")
        event = value;
    else if (field == "data")
        data.emplace_back(value);
}

}  // namespace norvex
