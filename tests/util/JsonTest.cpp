/*
 * Tests the Json helpers over nlohmann::json: how integer and str read every kind of value, that
 * objects and strings take a list only when every element fits, that parse gives nothing rather
 * than throwing on malformed, invalid UTF-8, too deep or too large input, and what compact writes.
 */
#include "util/Json.h"

#include <gtest/gtest.h>

using namespace norvex;
using nlohmann::json;

TEST(JsonReaders, IntegerAndTextOfEveryKind)
{
    const auto doc = *Json::parse(R"({"i":5,"f":5.9,"n":-5.9,"t":true,"s":"12","nul":null,"a":[1],"o":{},
        "u":18446744073709551615,"big":1e300,"half":2.5,"whole":5.0})");
    // integer truncates toward zero (5.9 to 5, -5.9 to -5, 2.5 to 2), reads true as 1 and refuses
    // strings, null, containers and numbers beyond 64 bits signed; str writes numbers and strings
    // as text, empty for the rest.
    const struct {
        const char* key;
        std::optional<std::int64_t> integer;
        const char* text;
    } cases[] = {
        {"i", 5, "5"},          {"f", 5, "5.9"},    {"n", -5, "-5.9"},          {"t", 1, "1"},
        {"s", std::nullopt, "12"}, {"nul", std::nullopt, ""}, {"a", std::nullopt, ""}, {"o", std::nullopt, ""},
        {"u", std::nullopt, "18446744073709551615"}, {"big", std::nullopt, "1e+300"}, {"half", 2, "2.5"},
        {"whole", 5, "5"},      {"missing", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Json::integer(Json::at(doc, c.key)), c.integer) << c.key;
        EXPECT_EQ(Json::str(Json::at(doc, c.key)), c.text) << c.key;
    }
    // at on a non-object gives a value integer reads as none.
    EXPECT_EQ(Json::integer(Json::at(json(false), "x")), std::nullopt);
}

TEST(JsonReaders, ListsAreReadWholeOrNotAtAll)
{
    const auto doc = *Json::parse(R"({"good":[{"a":1},{"b":2}],"mixed":[{"a":1},3],"names":["x","y"],"bad":["x",1]})");
    EXPECT_EQ(Json::objects(Json::at(doc, "good")).size(), 2u);
    EXPECT_TRUE(Json::objects(Json::at(doc, "mixed")).empty());
    EXPECT_EQ(Json::strings(Json::at(doc, "names")), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(Json::strings(Json::at(doc, "bad")).empty());
    EXPECT_TRUE(Json::objects(Json::at(doc, "names")).empty());
}

TEST(JsonReaders, ParseRefusesBadInputWithoutThrowing)
{
    EXPECT_FALSE(Json::parse("{\"a\":"));
    EXPECT_FALSE(Json::parse("\"\xff\xfe\""));
    // Deep nesting is refused while 100 nested pairs parse.
    EXPECT_FALSE(Json::parse(std::string(100000, '[')));
    EXPECT_TRUE(Json::parse(std::string(100, '[') + std::string(100, ']')));
    // Brackets inside strings do not count towards nesting.
    EXPECT_TRUE(Json::parse("\"" + std::string(1000, '[') + "\""));
}

namespace {

// A list of `count` copies of `element`.
std::string listOf(const std::string& element, std::size_t count)
{
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) text += (i ? "," : "") + element;
    return text + "]";
}

}  // namespace

// However many values a document holds, it is never built beyond the bound: a wide one is refused
// as unreadable, whatever the kind of its values; bytes in strings do not count.
TEST(JsonReaders, ParseRefusesADocumentOfTooManyValues)
{
    // The list counts as a value itself: most minus one zeros make exactly kMostValues values and
    // pass, most zeros make one too many; objects run out at about a half and a third of that
    // count.
    const std::size_t most = Json::kMostValues;
    const struct {
        std::string text;
        bool parsed;
    } cases[] = {
        {listOf("0", most - 1), true},
        {listOf("0", most), false},
        {listOf("{}", most / 2 - 1), true},
        {listOf("{}", most / 2 + 1), false},
        {listOf(R"({"a":1,"b":"x"})", most / 3 - 1), true},
        {listOf(R"({"a":1,"b":"x"})", most / 3 + 1), false},
        {listOf("\"" + std::string(100, ',') + "\"", most - 1), true},
        {"\"" + std::string(4 * most, ',') + "\"", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Json::parse(c.text).has_value(), c.parsed) << c.text.size() << " bytes: " << c.text.substr(0, 40);
    }
    // The second argument sets the bound: nine zeros plus the list make 10 and pass, ten make 11
    // and fail.
    EXPECT_TRUE(Json::parse(listOf("0", 9), 10));
    EXPECT_FALSE(Json::parse(listOf("0", 10), 10));
}

TEST(JsonReaders, CompactSerialisation)
{
    // Keys come out sorted, with no spaces.
    EXPECT_EQ(Json::compact(json{{"type", "preroll"}, {"seconds", 3}}), R"({"seconds":3,"type":"preroll"})");
    // An invalid UTF-8 byte is written as U+FFFD instead of throwing.
    EXPECT_EQ(Json::compact(json("\xff")), "\"\xEF\xBF\xBD\"");
}
