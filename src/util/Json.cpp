/*
 * Parses site JSON only after a quick bracket-and-comma scan caps its value count and depth. It
 * then reads members and values through pointers that stay null for anything missing or mistyped,
 * so callers can chain at() into a typed reader without their own checks. Numbers, Booleans and
 * strings convert across kinds only where the readers below allow, and arrays are read whole or
 * not at all.
 */
#include "util/Json.h"

#include <cmath>
#include <limits>

namespace norvex::Json {

namespace {

// One look at the text before it is parsed. Outside strings each opening bracket stands for the
// first element of its list or object and each comma for one more, so a valid document holds no
// more values than one plus their number (an empty list or object counts twice).
bool shapeWithin(std::string_view text, std::size_t maxValues, int maxDepth)
{
    // The count starts at 1 for the top-level value: "[1,2]" gives 1, then 2 at "[" and 3 at ",",
    // exactly the list and its two numbers.
    int depth = 0;
    std::size_t values = 1;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // Inside a string, brackets and commas are text, and a backslash makes the next
            // character, even a quote, part of the string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth || ++values > maxValues) return false;
        } else if (c == ',') {
            if (++values > maxValues) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

std::optional<Value> parse(std::string_view text, std::size_t maxValues, int maxDepth)
{
    // The scan comes first so that an oversized or too deeply nested document is refused before
    // the parser allocates anything for it.
    if (!shapeWithin(text, maxValues, maxDepth)) return std::nullopt;
    // With exceptions off, invalid input, bad UTF-8 included, comes back as a discarded value
    // instead of a throw.
    Value parsed = Value::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

const Value* at(const Value* object, std::string_view key)
{
    if (!object || !object->is_object()) return nullptr;
    auto found = object->find(key);
    return found == object->end() ? nullptr : &*found;
}

std::optional<std::int64_t> integer(const Value* value)
{
    if (!value) return std::nullopt;
    if (value->is_boolean()) return value->get_ref<const bool&>() ? 1 : 0;
    if (value->is_number_integer() && !value->is_number_unsigned()) return value->get_ref<const std::int64_t&>();
    // Unsigned values are handled apart because those above the largest int64 cannot be cast
    // without wrapping to negative.
    if (value->is_number_unsigned()) {
        const auto unsignedValue = value->get_ref<const std::uint64_t&>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(unsignedValue);
    }
    if (value->is_number_float()) {
        // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
        const double truncated = std::trunc(value->get_ref<const double&>());
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (!std::isfinite(truncated) || truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(truncated);
    }
    return std::nullopt;
}

std::string str(const Value* value)
{
    if (!value) return "";
    if (value->is_string()) return value->get_ref<const std::string&>();
    if (value->is_boolean()) return value->get_ref<const bool&>() ? "1" : "0";
    if (value->is_number_float()) {
        const double number = value->get_ref<const double&>();
        // A float with no fraction and a magnitude below 1e15 prints as an integer, so 3.0 gives
        // "3"; values such as 2.5 or 1e20 use the library's own text.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return std::to_string(static_cast<std::int64_t>(number));
        return value->dump();
    }
    // Integer numbers, signed or unsigned, print as their decimal text.
    if (value->is_number()) return value->dump();
    return "";
}

bool isTrue(const Value* value)
{
    return value && value->is_boolean() && value->get_ref<const bool&>();
}

std::optional<bool> boolean(const Value* value)
{
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get_ref<const bool&>();
}

std::optional<double> number(const Value* value)
{
    if (!value || !value->is_number()) return std::nullopt;
    if (value->is_number_float()) return value->get_ref<const double&>();
    if (value->is_number_unsigned()) return static_cast<double>(value->get_ref<const std::uint64_t&>());
    return static_cast<double>(value->get_ref<const std::int64_t&>());
}

std::vector<const Value*> objects(const Value* value)
{
    std::vector<const Value*> result;
    if (!value || !value->is_array()) return result;
    result.reserve(value->size());
    for (const Value& element : *value) {
        if (!element.is_object()) return {};
        result.push_back(&element);
    }
    return result;
}

std::vector<std::string> strings(const Value* value)
{
    std::vector<std::string> result;
    if (!value || !value->is_array()) return result;
    result.reserve(value->size());
    for (const Value& element : *value) {
        if (!element.is_string()) return {};
        result.push_back(element.get_ref<const std::string&>());
    }
    return result;
}

std::string compact(const Value& value)
{
    // Indent -1 selects single-line output, and false leaves non-ASCII characters unescaped.
    return value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

}  // namespace norvex::Json
