#pragma once

#include <cstdint>
#include <string>

namespace norvex {

// Elapsed time as transcript lines show it: "0:05", "59:59", "1:00:00". Negative times read "0:00".
std::string clock(std::int64_t ms);

}  // namespace norvex
