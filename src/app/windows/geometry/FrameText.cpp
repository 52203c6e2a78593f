/*
 * Writes frames and points as brace-wrapped decimal text and reads them back. `number` produces
 * fixed notation without using the locale. Reader is a cursor that skips spaces and tabs before
 * each token; parseFrame and parsePoint chain its steps and require that the whole text is used
 * up.
 */
#include "app/windows/geometry/FrameText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace norvex {

namespace {

std::string number(double value)
{
    // -0 would read back fine but looks odd in a settings file.
    if (value == 0) value = 0;
    // Plain decimals, as short as reads back exactly; room for any finite double.
    std::array<char, 512> buffer{};
    // For example 1044 → "1044" and 0.5 → "0.5"; there is never an exponent.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

// Reads the form piece by piece; every method returns false at the first mismatch.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool expect(char c)
    {
        skipBlanks();
        if (position_ >= text_.size() || text_[position_] != c) return false;
        ++position_;
        return true;
    }
    bool read(double& value)
    {
        skipBlanks();
        const char* begin = text_.data() + position_;
        const char* end = text_.data() + text_.size();
        // from_chars doesn't accept a leading '+', so one is skipped here.
        if (begin < end && *begin == '+') ++begin;
        const auto result = std::from_chars(begin, end, value);
        // This also rejects "inf" and "nan", which from_chars would parse; position_ moves only on
        // success.
        if (result.ec != std::errc() || !std::isfinite(value)) return false;
        position_ = static_cast<std::size_t>(result.ptr - text_.data());
        return true;
    }
    // A pair "{a, b}".
    bool pair(double& a, double& b) { return expect('{') && read(a) && expect(',') && read(b) && expect('}'); }
    bool atEnd()
    {
        skipBlanks();
        return position_ == text_.size();
    }

private:
    void skipBlanks()
    {
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t')) ++position_;
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

}  // namespace

std::string frameText(const Frame& frame)
{
    return "{{" + number(frame.x) + ", " + number(frame.y) + "}, {" + number(frame.width) + ", " +
           number(frame.height) + "}}";
}

std::string pointText(const Point& point)
{
    return "{" + number(point.x) + ", " + number(point.y) + "}";
}

std::optional<Frame> parseFrame(std::string_view text)
{
    Reader reader(text);
    Frame frame;
    // "{{1044, 328}, {380, 560}}" gives x 1044, y 328, width 380, height 560; any trailing text
    // fails atEnd.
    if (reader.expect('{') && reader.pair(frame.x, frame.y) && reader.expect(',') &&
        reader.pair(frame.width, frame.height) && reader.expect('}') && reader.atEnd()) {
        return frame;
    }
    return std::nullopt;
}

std::optional<Point> parsePoint(std::string_view text)
{
    Reader reader(text);
    Point point;
    // Blanks around tokens are allowed, so " { 1, 2 } " reads as (1, 2).
    if (reader.pair(point.x, point.y) && reader.atEnd()) return point;
    return std::nullopt;
}

}  // namespace norvex
