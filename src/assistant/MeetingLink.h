#pragma once

#include <string>

namespace norvex {

// Whether `text` is one unbroken http(s) address that names a Google Meet, Zoom or Teams host
// anywhere after its "://".
bool isMeetingLink(const std::string& text);

}  // namespace norvex
