/*
 * Converts an InstanceMessage to and from the single text line a second launch sends: line()
 * writes it and read() parses it back, refusing anything line() could not have produced.
 */
#include "platform/desktop/InstanceMessage.h"

namespace norvex {

namespace {

constexpr const char* kReopen = "reopen";
constexpr const char* kLinkPrefix = "link ";

}  // namespace

std::string InstanceMessage::line() const
{
    return kind == Kind::reopen ? std::string(kReopen) : kLinkPrefix + link;
}

std::optional<InstanceMessage> InstanceMessage::read(const std::string& line)
{
    // Checked first, so "link a\nb" is refused whole.
    if (line.size() > kMaxLineBytes || line.find_first_of("\r\n") != std::string::npos) return std::nullopt;
    if (line == kReopen) return InstanceMessage{};
    const std::string prefix = kLinkPrefix;
    // `<=` also refuses a bare "link " with an empty link.
    if (line.size() <= prefix.size() || line.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return InstanceMessage{Kind::link, line.substr(prefix.size())};
}

}  // namespace norvex
