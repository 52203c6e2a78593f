/*
 * Feeds one reused 1 MiB zero buffer to deflate piece by piece and collects the output through a
 * 64 KiB buffer. Z_FINISH goes with the last piece.
 */
#include "support/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace norvex::test {

std::string gzipOfZeros(std::size_t byteCount)
{
    z_stream stream{};
    // 16 + the window bits asks for the gzip wrapper.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) return "";
    std::vector<unsigned char> zeros(1 << 20, 0);
    std::vector<unsigned char> out(1 << 16);
    std::string compressed;
    std::size_t left = byteCount;
    int flush = Z_NO_FLUSH;
    do {
        // With byteCount 0 there is a single empty piece sent with Z_FINISH, which yields only the
        // gzip header and trailer.
        const std::size_t piece = std::min(left, zeros.size());
        left -= piece;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = zeros.data();
        stream.avail_in = static_cast<uInt>(piece);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            compressed.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return compressed;
}

}  // namespace norvex::test
