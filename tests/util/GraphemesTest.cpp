/*
 * One table-driven test of graphemeCount and firstGraphemes: each case gives a UTF-8 text, its
 * expected number of user-perceived characters and the text expected when it is cut to `cut` of
 * them.
 */
#include "util/Graphemes.h"

#include <gtest/gtest.h>

using namespace norvex;

TEST(Graphemes, CountAndCutWholeCharacters)
{
    const std::string combining = "e\u0301";                                  // e + combining acute
    const std::string flag = "\U0001F1E9\U0001F1EA";                          // two regional indicators
    const std::string family = "\U0001F469\u200D\U0001F469\u200D\U0001F467";  // joined by ZWJ
    const std::string crlf = "\r\n";
    // Each multi-code-point cluster (accent, flag pair, ZWJ family, CR LF) counts as one and is
    // never split by a cut; a cut past the end returns the whole text, zero or negative returns
    // nothing.
    const struct {
        const char* name;
        std::string text;
        int count;
        int cut;
        std::string first;
    } cases[] = {
        {"empty", "", 0, 3, ""},
        {"ascii", "abcdef", 6, 3, "abc"},
        {"combining accent", "a" + combining + "b", 3, 2, "a" + combining},
        {"flag", flag + "x", 2, 1, flag},
        {"family", "x" + family + "y", 3, 2, "x" + family},
        {"line break pair", "a" + crlf + "b", 3, 2, "a" + crlf},
        {"shorter than the cut", "ab", 2, 5, "ab"},
        {"cut of zero", "ab", 2, 0, ""},
        {"negative cut", "ab", 2, -1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graphemeCount(c.text), c.count) << c.name;
        EXPECT_EQ(firstGraphemes(c.text, c.cut), c.first) << c.name;
    }
}
