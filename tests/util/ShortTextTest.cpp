#include "util/Graphemes.h"
#include "util/ShortText.h"
#include "util/Utf8.h"

#include <gtest/gtest.h>

using namespace norvex;

namespace {

std::string times(const std::string& piece, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

}  // namespace

// A long text keeps whole characters, however many bytes or code points each takes, so the cut never
// leaves half of one (a UTF-8 sequence, a UTF-16 surrogate pair, an accent without its letter).
TEST(ShortText, ALongTextKeepsItsFirstWholeCharactersAndAnEllipsis)
{
    const int most = kShortTextMostCharacters;
    const std::string accent = "e\u0301";
    const std::string emoji = "\U0001F600";  // two UTF-16 units
    const std::string flag = "\U0001F1E9\U0001F1EA";
    const std::string longCluster = "e" + times("\u0301", 3000);
    const struct {
        const char* name;
        std::string text;
        std::string shortened;
    } cases[] = {
        {"empty", "", ""},
        {"short, with its line breaks", "Too many\nsessions.", "Too many\nsessions."},
        {"exactly the most", std::string(most, 'a'), std::string(most, 'a')},
        {"one more", std::string(most + 1, 'a'), std::string(most - 1, 'a') + "…"},
        {"megabytes", std::string(8 << 20, 'a'), std::string(most - 1, 'a') + "…"},
        {"two-byte letters", times("é", 400), times("é", most - 1) + "…"},
        {"emoji", "a" + times(emoji, 400), "a" + times(emoji, most - 2) + "…"},
        {"accents", times(accent, 400), times(accent, most - 1) + "…"},
        {"flags", "ab" + times(flag, 400), "ab" + times(flag, most - 3) + "…"},
        {"one character longer than all the rest", "abc" + longCluster + "xyz", "abc…"},
    };
    for (const auto& c : cases) {
        const std::string shortened = shortText(c.text);
        EXPECT_EQ(shortened, c.shortened) << c.name;
        EXPECT_TRUE(isValidUtf8(shortened)) << c.name;
        EXPECT_LE(graphemeCount(shortened), most) << c.name;
    }
    EXPECT_EQ(shortText("abcdef", 4), "abc…");
}

TEST(ShortText, LineBreaksBecomeOneBlankEach)
{
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {"", ""},
        {"one line\twith a tab", "one line\twith a tab"},
        {"a\nb", "a b"},
        {"a\r\n\r\nb\rc", "a b c"},
        {"a\v\fb", "a b"},
        {"a\u0085b\u2028c\u2029d", "a b c d"},
        {"é\n\U0001F600", "é \U0001F600"},
    };
    for (const auto& c : cases) EXPECT_EQ(oneLine(c.text), c.line) << c.text;
}
