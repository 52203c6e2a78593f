/*
 * Reads an agent's display from JSON into a title, a turn and a capped list of typed blocks.
 * Readers are lenient: wrong types read as empty text or as 0, and only elements that cannot be
 * read at all are dropped. The caps apply to the elements kept, not to the elements scanned.
 * aliased() returns a copy with the shown text passed through a mapping.
 */
#include "site/Display.h"

#include <cmath>

namespace norvex {

namespace {

constexpr std::size_t maxBlocks = 8;
constexpr std::size_t maxImageBlocks = 4;
constexpr std::size_t maxColumns = 8;
constexpr std::size_t maxRows = 50;
constexpr std::size_t maxCells = 8;
constexpr std::size_t maxBars = 30;
constexpr std::size_t maxSeries = 4;
constexpr std::size_t maxPoints = 100;

const Json::Value* member(const Json::Value& object, const char* key)
{
    const Json::Value* value = Json::at(object, key);
    return value && value->is_null() ? nullptr : value;  // null counts as absent
}

std::string stringOrEmpty(const Json::Value& object, const char* key)
{
    const Json::Value* value = member(object, key);
    return value && value->is_string() ? value->get_ref<const std::string&>() : std::string();
}

// A string, or a number as text; anything else reads as the empty text.
std::string cell(const Json::Value& value)
{
    if (value.is_string()) return value.get_ref<const std::string&>();
    if (value.is_number()) return Json::str(&value);
    return {};
}

// The default limit is SIZE_MAX, so paragraphs and items keep every element. Elements of other
// types still take a place, as empty text.
std::vector<std::string> cells(const Json::Value* list, std::size_t limit = SIZE_MAX)
{
    std::vector<std::string> texts;
    if (!list || !list->is_array()) return texts;
    for (const Json::Value& element : *list) {
        if (texts.size() == limit) break;
        texts.push_back(cell(element));
    }
    return texts;
}

// A whole number; an integral float counts as that integer.
std::int64_t wholeNumber(const Json::Value* value)
{
    // For example, 3.0 reads as 3, while 3.5, a string or a missing value all read as 0.
    if (!value || !value->is_number()) return 0;
    if (value->is_number_float()) {
        const double number = value->get_ref<const double&>();
        if (number != std::trunc(number)) return 0;
    }
    return Json::integer(value).value_or(0);
}

// Optional members of a reading shape: absent or null is fine, another type spoils the element.
bool optionalString(const Json::Value& object, const char* key, std::string& out)
{
    const Json::Value* value = member(object, key);
    if (!value) return true;
    if (!value->is_string()) return false;
    out = value->get_ref<const std::string&>();
    return true;
}

std::optional<Display::Bar> readBar(const Json::Value& value)
{
    if (!value.is_object()) return std::nullopt;
    Display::Bar bar;
    const Json::Value* number = member(value, "value");
    // The label may be missing, but if present it must be a string. The value must be a number, or
    // the bar is dropped.
    if (!optionalString(value, "label", bar.label) || !number || !number->is_number()) return std::nullopt;
    bar.value = *Json::number(number);
    return bar;
}

std::optional<Display::Point> readPoint(const Json::Value& value)
{
    if (!value.is_object()) return std::nullopt;
    const Json::Value* y = member(value, "y");
    // Only y is required. x can be text or a number, and with any other type it reads as empty
    // text.
    if (!y || !y->is_number()) return std::nullopt;
    const Json::Value* x = member(value, "x");
    return Display::Point{x ? cell(*x) : std::string(), *Json::number(y)};
}

std::optional<Display::Series> readSeries(const Json::Value& value)
{
    if (!value.is_object()) return std::nullopt;
    Display::Series series;
    if (!optionalString(value, "name", series.name)) return std::nullopt;
    const Json::Value* points = member(value, "points");
    // Points present but not an array spoil the series. Missing points give a series with none.
    // Unreadable points are skipped and do not count toward the 100 kept.
    if (points && !points->is_array()) return std::nullopt;
    if (!points) return series;
    for (const Json::Value& element : *points) {
        if (series.points.size() == maxPoints) break;
        if (auto point = readPoint(element)) series.points.push_back(std::move(*point));
    }
    return series;
}

std::optional<Display::Image> readImage(const Json::Value* value)
{
    if (!value || !value->is_object()) return std::nullopt;
    Display::Image image;
    // Every field is optional, but a present field that is not a string drops the whole image.
    if (!optionalString(*value, "src", image.src) || !optionalString(*value, "alt", image.alt) ||
        !optionalString(*value, "credit", image.credit))
        return std::nullopt;
    return image;
}

// The readable elements of `list`, the first `limit` of them.
template <typename T, typename Reader>
std::vector<T> readList(const Json::Value* list, std::size_t limit, Reader read)
{
    std::vector<T> result;
    if (!list || !list->is_array()) return result;
    for (const Json::Value& element : *list) {
        // The limit counts kept elements. With a limit of 2 and the input [bad, a, bad, b, c], the
        // result is a and b.
        if (result.size() == limit) break;
        if (auto value = read(element)) result.push_back(std::move(*value));
    }
    return result;
}

}  // namespace

const std::set<std::string>& Display::Block::known()
{
    static const std::set<std::string> kinds = {"text", "list", "table", "bars", "line", "image"};
    return kinds;
}

std::optional<Display::Block> Display::Block::fromJson(const Json::Value& value)
{
    if (!value.is_object()) return std::nullopt;
    Block block;
    block.kind = stringOrEmpty(value, "kind");
    block.title = stringOrEmpty(value, "title");
    block.unit = stringOrEmpty(value, "unit");
    block.paragraphs = cells(member(value, "paragraphs"));
    block.items = cells(member(value, "items"));
    block.columns = cells(member(value, "columns"), maxColumns);
    block.rows = readList<std::vector<std::string>>(
        member(value, "rows"), maxRows, [](const Json::Value& row) -> std::optional<std::vector<std::string>> {
            if (!row.is_array()) return std::nullopt;
            return cells(&row, maxCells);
        });
    block.bars = readList<Bar>(member(value, "bars"), maxBars, readBar);
    block.series = readList<Series>(member(value, "series"), maxSeries, readSeries);
    block.image = readImage(member(value, "image"));
    return block;
}

std::optional<Display> Display::fromJson(const Json::Value& value)
{
    if (!value.is_object()) return std::nullopt;
    Display display;
    display.title = stringOrEmpty(value, "title");
    display.at = stringOrEmpty(value, "at");
    display.turn = wholeNumber(member(value, "turn"));
    const Json::Value* blocks = member(value, "blocks");
    if (!blocks || !blocks->is_array()) return display;
    std::size_t images = 0;
    for (const Json::Value& element : *blocks) {
        // At most eight blocks are kept. Skipped blocks don't count, so a ninth readable block can
        // still be kept when an earlier one was skipped.
        if (display.blocks.size() == maxBlocks) break;
        auto block = Block::fromJson(element);
        if (!block || !Block::known().contains(block->kind)) continue;
        if (block->kind == "image") {
            // An image block without a readable image is dropped, and so is any image block after
            // the fourth. For example, with six valid image blocks, the fifth and sixth are
            // skipped.
            if (!block->image || images == maxImageBlocks) continue;
            ++images;
        }
        display.blocks.push_back(std::move(*block));
    }
    return display;
}

std::optional<Display> Display::decode(std::string_view bytes)
{
    const auto parsed = Json::parse(bytes);
    // Bytes that do not parse give nullopt, just like a top-level value that is not an object.
    return parsed ? fromJson(*parsed) : std::nullopt;
}

// Only the title, block titles, paragraphs, items, columns, row cells and bar labels are mapped.
// Units, series names, point labels and image fields stay as they are.
Display Display::aliased(const std::function<std::string(const std::string&)>& mapping) const
{
    Display copy = *this;
    auto mapAll = [&](std::vector<std::string>& texts) {
        for (std::string& text : texts) text = mapping(text);
    };
    copy.title = mapping(title);
    for (Block& block : copy.blocks) {
        block.title = mapping(block.title);
        mapAll(block.paragraphs);
        mapAll(block.items);
        mapAll(block.columns);
        for (auto& row : block.rows) mapAll(row);
        for (Bar& bar : block.bars) bar.label = mapping(bar.label);
    }
    return copy;
}

}  // namespace norvex
