/*
 * Checks that bytes are well-formed UTF-8 by decoding each multi-byte sequence by hand. When they
 * are not, it repairs them through QString's decoding; valid input is copied as it is.
 */
#include "util/Utf8.h"

#include <QString>

namespace norvex {

bool isValidUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned int codePoint;
        if ((*p & 0xE0) == 0xC0) {
            extra = 1;
            codePoint = *p & 0x1F;
        } else if ((*p & 0xF0) == 0xE0) {
            extra = 2;
            codePoint = *p & 0x0F;
        } else if ((*p & 0xF8) == 0xF0) {
            extra = 3;
            codePoint = *p & 0x07;
        } else {
            // Stray continuation bytes (80 to BF) and lead bytes from F8 up end here.
            return false;
        }
        // The lead byte and its extra bytes must all fit. With extra 2 and only two bytes left,
        // end - p is 2, so the check fails.
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are invalid.
        static const unsigned int smallest[] = {0, 0x80, 0x800, 0x10000};
        // For example, C0 80 decodes to 0, which is below smallest[1] (0x80), so that overlong
        // form is refused.
        if (codePoint < smallest[extra] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
            return false;
        p += extra + 1;
    }
    return true;
}

std::string validUtf8(std::string_view bytes)
{
    if (isValidUtf8(bytes)) return std::string(bytes);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

}  // namespace norvex
