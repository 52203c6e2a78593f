#pragma once

#include <cstddef>
#include <string>

namespace norvex::test {

// `byteCount` zero bytes in the gzip format, compressed as far as it goes (about a thousandth),
// made piece by piece so that the zeros never sit in memory.
std::string gzipOfZeros(std::size_t byteCount);

}  // namespace norvex::test
