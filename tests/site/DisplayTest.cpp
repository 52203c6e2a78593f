/*
 * Checks how Display::decode reads display JSON leniently. Fields of the wrong type fall back to
 * defaults, some numbers are written as text, unreadable list entries are dropped before the caps
 * apply, and only known block kinds survive. Display::aliased maps a text function over chosen
 * text fields into a new Display and leaves the original untouched. onlyBlock and repeated build
 * the block JSON that the cases feed in.
 */
#include "site/Display.h"
#include "site/SpeakerAliases.h"

#include <gtest/gtest.h>

using namespace norvex;

namespace {

// Expects exactly one block to survive decoding. If none does, it returns an empty Block so the
// caller's checks fail instead of indexing past the end.
Display::Block onlyBlock(const std::string& block)
{
    const auto display = Display::decode(R"({"blocks":[)" + block + "]}");
    EXPECT_TRUE(display && display->blocks.size() == 1) << block;
    return display && display->blocks.size() == 1 ? display->blocks[0] : Display::Block{};
}

// Joins count copies with commas to form an array body; a count of zero gives an empty string.
std::string repeated(const std::string& element, int count)
{
    std::string list;
    for (int i = 0; i < count; ++i) list += (i ? "," : "") + element;
    return list;
}

}  // namespace

TEST(DisplayDecoding, TopLevel)
{
    // Decoding fails only when the input is not a JSON object.
    EXPECT_FALSE(Display::decode("[]"));
    EXPECT_FALSE(Display::decode("not json"));
    EXPECT_FALSE(Display::decode(R"({"title":"x")"));
    // An object whose fields all have the wrong types still decodes, giving an empty Display.
    EXPECT_EQ(Display::decode(R"({"blocks":"nope","title":5})"), Display{});
    const struct {
        const char* turn;
        std::int64_t expected;
    } turns[] = {{"41", 41}, {"41.0", 41}, {"41.5", 0}, {"\"41\"", 0}, {"true", 0}, {"1e300", 0}, {"null", 0}};
    for (const auto& t : turns) {
        const auto display = Display::decode(std::string(R"({"title":"T","at":"A","turn":)") + t.turn + "}");
        ASSERT_TRUE(display) << t.turn;
        EXPECT_EQ(display->turn, t.expected) << t.turn;
        EXPECT_EQ(display->title, "T");
        EXPECT_EQ(display->at, "A");
    }
}

TEST(DisplayDecoding, TextListsAndTables)
{
    // A numeric title becomes empty. Paragraphs keep every entry: numbers are written as text (2.0
    // becomes "2", 1e20 becomes "1e+20") and other values become empty strings. Columns are capped
    // at 8. A row that is not an array is dropped, long rows are cut to 8 cells, and short rows
    // are not padded.
    const Display::Block block = onlyBlock(
        R"({"kind":"table","title":7,"unit":"m","paragraphs":["p",2.0,7.25,true,null,{}],"items":[1e20,-3],
            "columns":["A","B","C","D","E","F","G","H","I"],
            "rows":["skipped",["1",2,"3","4","5","6","7","8","9","10"],["x",null]]})");
    EXPECT_EQ(block.title, "");
    EXPECT_EQ(block.unit, "m");
    EXPECT_EQ(block.paragraphs, (std::vector<std::string>{"p", "2", "7.25", "", "", ""}));
    EXPECT_EQ(block.items, (std::vector<std::string>{"1e+20", "-3"}));
    EXPECT_EQ(block.columns.size(), 8u);
    EXPECT_EQ(block.rows, (std::vector<std::vector<std::string>>{{"1", "2", "3", "4", "5", "6", "7", "8"}, {"x", ""}}));
}

TEST(DisplayDecoding, BarsSeriesAndImage)
{
    // A bar needs a numeric value, and a missing or null label becomes empty. A numeric label, a
    // text value or an entry that is not an object drops the bar.
    const Display::Block bars = onlyBlock(
        R"({"kind":"bars","bars":[{"label":"a","value":1.5},{"value":3},{"label":null,"value":4},{"label":"no value"},
            {"label":5,"value":1},{"label":"text value","value":"2"},7]})");
    EXPECT_EQ(bars.bars, (std::vector<Display::Bar>{{"a", 1.5}, {"", 3}, {"", 4}}));

    // A point needs a numeric y. For x, text is kept, numbers are written as text and other values
    // become empty. A numeric series name drops the whole series.
    const Display::Block line = onlyBlock(
        R"({"kind":"line","series":[{"name":"s","points":[{"x":"Mon","y":1},{"x":3,"y":2},{"y":4},{"x":"only"},
            {"x":true,"y":5},{"x":"text y","y":"6"}]},{"name":1},{"points":{}},{"name":null,"points":null}]})");
    ASSERT_EQ(line.series.size(), 2u);
    EXPECT_EQ(line.series[0], (Display::Series{"s", {{"Mon", 1}, {"3", 2}, {"", 4}, {"", 5}}}));
    EXPECT_EQ(line.series[1], (Display::Series{}));

    EXPECT_EQ(onlyBlock(R"({"kind":"text","image":{"src":"a.png","alt":null}})").image,
              (Display::Image{"a.png", "", ""}));
    // An image whose credit is not text cannot be read, so the block of kind image that holds it
    // is removed.
    const auto badImage = Display::decode(R"({"blocks":[{"kind":"image","image":{"src":"a.png","credit":3}}]})");
    ASSERT_TRUE(badImage);
    EXPECT_TRUE(badImage->blocks.empty()) << "an image block without a readable image is dropped";
}

// The caps are 50 rows, 30 bars, 4 series and 100 points per series. Each cap counts only entries
// that survive, so 20 rows that are not arrays plus 45 real rows keep all 45.
TEST(DisplayDecoding, Caps)
{
    const struct {
        const char* name;
        std::string block;
        std::function<std::size_t(const Display::Block&)> count;
        std::size_t expected;
    } cases[] = {
        {"60 rows keep 50", R"({"kind":"table","rows":[)" + repeated("[1]", 60) + "]}",
         [](const auto& b) { return b.rows.size(); }, 50},
        {"non-arrays dropped before the count",
         R"({"kind":"table","rows":[)" + repeated("1", 20) + "," + repeated("[1]", 45) + "]}",
         [](const auto& b) { return b.rows.size(); }, 45},
        {"31 bars keep 30", R"({"kind":"bars","bars":[)" + repeated(R"({"value":1})", 31) + "]}",
         [](const auto& b) { return b.bars.size(); }, 30},
        {"bars without a value dropped before the count",
         R"({"kind":"bars","bars":[)" + repeated(R"({"label":"x"})", 5) + "," + repeated(R"({"value":1})", 28) + "]}",
         [](const auto& b) { return b.bars.size(); }, 28},
        {"5 series keep 4", R"({"kind":"line","series":[)" + repeated("{}", 5) + "]}",
         [](const auto& b) { return b.series.size(); }, 4},
        {"unreadable series dropped before the count",
         R"({"kind":"line","series":[)" + repeated(R"({"name":1})", 3) + "," + repeated("{}", 3) + "]}",
         [](const auto& b) { return b.series.size(); }, 3},
        {"150 points keep 100", R"({"kind":"line","series":[{"points":[)" + repeated(R"({"y":1})", 150) + "]}]}",
         [](const auto& b) { return b.series.empty() ? 0 : b.series[0].points.size(); }, 100},
    };
    for (const auto& c : cases) {
        const Display::Block block = onlyBlock(c.block);
        EXPECT_EQ(c.count(block), c.expected) << c.name;
    }
}

TEST(DisplayDecoding, BlockSelection)
{
    const std::string image = R"({"kind":"image","image":{"src":"a.png"}})";
    // Returns the kinds of the surviving blocks, or an empty list when decoding fails.
    const auto kinds = [](const std::string& blocks) {
        std::vector<std::string> result;
        if (const auto display = Display::decode(R"({"blocks":[)" + blocks + "]}"))
            for (const auto& block : display->blocks) result.push_back(block.kind);
        return result;
    };
    using Kinds = std::vector<std::string>;
    // At most 8 blocks are kept.
    EXPECT_EQ(kinds(repeated(R"({"kind":"text"})", 9)), Kinds(8, "text"));
    // An image block without an image is dropped first, then image blocks are capped at 4, while a
    // list block after them is still kept.
    EXPECT_EQ(kinds(R"({"kind":"image"},)" + repeated(image, 6) + R"(,{"kind":"list"})"),
              (Kinds{"image", "image", "image", "image", "list"}));
    // Only objects whose kind is a known lower-case string survive.
    EXPECT_EQ(kinds(R"("text",{"kind":"hologram"},{"kind":5},{},{"kind":"Text"},{"kind":"bars"})"), Kinds{"bars"});
}

TEST(DisplayDecoding, AliasedTouchesOnlyReadTexts)
{
    const auto display = Display::decode(
        R"({"title":"Speaker A","at":"Speaker A","blocks":[
            {"kind":"table","title":"Speaker A","columns":["Speaker A"],"rows":[["Speaker A"]],"unit":"Speaker A"},
            {"kind":"bars","bars":[{"label":"Speaker A","value":1}]},
            {"kind":"line","series":[{"name":"Speaker A","points":[{"x":"Speaker A","y":1}]}]},
            {"kind":"image","image":{"src":"Speaker A","alt":"Speaker A","credit":"Speaker A"}},
            {"kind":"text","paragraphs":["Speaker A"],"items":["Speaker A"]}]})");
    ASSERT_TRUE(display);
    // The function reaches the display title, block titles, columns, cells, bar labels, paragraphs
    // and items. The at field, units, series and images stay as decoded.
    const Display aliased = display->aliased([](const std::string& text) {
        return aliasText(text, {{"Speaker A", "Vera"}});
    });
    EXPECT_EQ(aliased.title, "Vera");
    EXPECT_EQ(aliased.at, "Speaker A");
    const auto& blocks = aliased.blocks;
    EXPECT_EQ(blocks[0].title, "Vera");
    EXPECT_EQ(blocks[0].columns[0], "Vera");
    EXPECT_EQ(blocks[0].rows[0][0], "Vera");
    EXPECT_EQ(blocks[0].unit, "Speaker A");
    EXPECT_EQ(blocks[1].bars[0].label, "Vera");
    EXPECT_EQ(blocks[2].series[0], display->blocks[2].series[0]);
    EXPECT_EQ(blocks[3].image, display->blocks[3].image);
    EXPECT_EQ(blocks[4].paragraphs[0], "Vera");
    EXPECT_EQ(blocks[4].items[0], "Vera");
    EXPECT_EQ(display->blocks[0].title, "Speaker A") << "the original stays as decoded";
}
