#include "platform/x11/linux/WindowTitle.h"

#include "util/Utf8.h"

#include <QString>

namespace norvex {

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// How long the sequence that `lead` starts is; 0 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// Drops a sequence at the end that the cut left incomplete.
std::string_view withoutCutCharacter(std::string_view bytes)
{
    std::size_t start = bytes.size();
    for (int back = 0; back < 4 && start > 0; ++back) {
        --start;
        const auto byte = static_cast<unsigned char>(bytes[start]);
        if (isContinuation(byte)) continue;
        const std::size_t length = sequenceLength(byte);
        return length > bytes.size() - start ? bytes.substr(0, start) : bytes;
    }
    return bytes;
}

}  // namespace

std::string windowTitleText(std::string_view bytes, bool latin1, bool truncated)
{
    std::string text;
    if (latin1) {
        text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).toUtf8().toStdString();
    } else {
        text = validUtf8(truncated ? withoutCutCharacter(bytes) : bytes);
    }
    if (text.size() <= MAX_TITLE_BYTES) return text;
    std::size_t end = MAX_TITLE_BYTES;
    while (end > 0 && isContinuation(static_cast<unsigned char>(text[end]))) --end;
    text.resize(end);
    return text;
}

}  // namespace norvex
