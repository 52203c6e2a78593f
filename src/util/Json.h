#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvex {

// Tolerant readers of loosely typed site JSON. A missing value is a null pointer; nothing here
// throws, whatever the data holds.
namespace Json {

using Value = nlohmann::json;

// Most values a document may hold (an object's member counts once, an empty list or object twice):
// far above the snapshot of a long meeting (about 23 000 for three hours). Each value costs tens of
// bytes once parsed, so a document of tiny ones ("[{},{},…]") would otherwise cost some thirty
// times its own size.
inline constexpr std::size_t kMostValues = 256 * 1024;

// Parses without exceptions; nothing for invalid JSON, invalid UTF-8, more than `maxValues` values
// or nesting deeper than `maxDepth` (deep nesting would exhaust the stack of every recursive reader).
// What is refused is never built.
std::optional<Value> parse(std::string_view text, std::size_t maxValues = kMostValues, int maxDepth = 256);

// The member `key` of `object`, or null when `object` is missing, not an object, or lacks it.
const Value* at(const Value* object, std::string_view key);
inline const Value* at(const Value& object, std::string_view key) { return at(&object, key); }

// A number truncated toward zero, a Boolean as 1 or 0; nothing for anything else (and for numbers
// outside the 64-bit range).
std::optional<std::int64_t> integer(const Value* value);

// A string as it is, a number as its decimal text (integral values without a fraction), a Boolean
// as "1" or "0"; "" for anything else.
std::string str(const Value* value);

// True only for the Boolean true.
bool isTrue(const Value* value);

// A Boolean's value, else nothing.
std::optional<bool> boolean(const Value* value);

// A number as a double, else nothing.
std::optional<double> number(const Value* value);

// The elements of an array of objects. A list is read whole or not at all: when any element is
// not an object (or the value is not an array), the result is empty.
std::vector<const Value*> objects(const Value* value);

// The strings of an array of strings, whole or not at all as above.
std::vector<std::string> strings(const Value* value);

// Compact serialisation (no blanks), invalid UTF-8 replaced rather than thrown on.
std::string compact(const Value& value);

}  // namespace Json
}  // namespace norvex
