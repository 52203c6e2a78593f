// Edits held to a limit of characters as a person sees them.
#include "settings/look/TextLimit.h"

#include <gtest/gtest.h>

using namespace norvex;

namespace {

// Builds a QString from UTF-8 bytes, so that cases can write characters made of several code units
// as escapes.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

}  // namespace

// Cursors are in UTF-16 code units and limits count characters as a person sees them. limitEdit
// keeps what fits of the inserted part and puts the cursor after what it kept.
TEST(TextLimit, EditsPastTheLimit)
{
    const QString full = u("abcdefghij");  // ten characters
    // Each accented letter is an "e" followed by a combining accent. Cutting by code units would
    // split it, but cutting by whole characters does not.
    const QString accents =
        u("e\xCC\x81"
          "e\xCC\x81"
          "e\xCC\x81");  // three characters, six code units
    // The text before and after an edit, the cursor after the edit, the limit, and the text and
    // cursor limitEdit should return.
    const struct {
        const char* label;
        QString before;
        QString after;
        int cursor;
        std::int64_t limit;
        QString text;
        int cursorAfter;
    } cases[] = {
        {"typing that fits", u("abc"), u("abcd"), 4, 10, u("abcd"), 4},
        {"exactly at the limit", u("abcdefghi"), full, 10, 10, full, 10},
        {"typing at the end of a full text", full, u("abcdefghijk"), 11, 10, full, 10},
        {"typing in the middle of a full text keeps its end", full, u("abcXdefghij"), 4, 10, full, 3},
        {"a repeated letter typed into a full text", full, u("aabcdefghij"), 1, 10, full, 0},
        {"a paste into an empty text is cut to what fits", u(""), u("0123456789ABCDEF"), 16, 10, u("0123456789"), 10},
        {"a paste in the middle keeps the end", u("abcdefgh"), u("abcXYZWdefgh"), 7, 10, u("abcXYdefgh"), 5},
        {"a paste over a selection", full, u("abXYZdefghij"), 5, 10, u("abXdefghij"), 3},
        {"a combining accent joins its letter and fits", u("abcdefghie"), u("abcdefghie\xCC\x81"), 11, 10,
         u("abcdefghie\xCC\x81"), 11},
        {"letters with accents are cut whole", u(""), accents + accents, 12, 4, accents + u("e\xCC\x81"), 8},
        {"a flag is not split", u("abcdefghi"), u("abcdefghi\xF0\x9F\x87\xB3\xF0\x9F\x87\xB4!"), 14, 10,
         u("abcdefghi\xF0\x9F\x87\xB3\xF0\x9F\x87\xB4"), 13},
        {"a limit of zero takes nothing", u(""), u("a"), 1, 0, u(""), 0},
        {"a limit below zero holds nothing back", full, full + full, 20, -1, full + full, 20},
        {"a text over a limit that fell is cut", full, full + u("k"), 11, 5, u("abcde"), 5},
    };
    // For example, "abcdefgh" with "XYZW" typed at 3 has room for two more, so "XY" and "defgh"
    // stay and the cursor lands at 5. A limit below zero holds nothing back. When the old text is
    // already over a limit that fell, the whole result is cut to that limit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const LimitedEdit edit = limitEdit(c.before, c.after, c.cursor, c.limit);
        EXPECT_EQ(edit.text.toStdString(), c.text.toStdString());
        EXPECT_EQ(edit.cursor, c.cursorAfter);
        // changed must be true exactly when the kept text differs from the text as typed.
        EXPECT_EQ(edit.changed, c.text != c.after);
    }
}

// cutToLimit returns nullopt when the text fits or the limit is negative. Otherwise it returns the
// text cut to whole characters, and that text is empty for a limit of zero. Two accented letters
// under a limit of 1 keep one letter together with its accent.
TEST(TextLimit, TextsSetFromElsewhereAreCut)
{
    EXPECT_EQ(cutToLimit(std::string(41, 'n'), 40), std::string(40, 'n'));
    EXPECT_EQ(cutToLimit(std::string(40, 'n'), 40), std::nullopt);
    EXPECT_EQ(cutToLimit(std::string(2000, 'i'), 1500), std::string(1500, 'i'));
    EXPECT_EQ(cutToLimit("e\xCC\x81"
                         "e\xCC\x81",
                         1),
              std::string("e\xCC\x81"));
    EXPECT_EQ(cutToLimit("anything", -3), std::nullopt);
    EXPECT_EQ(cutToLimit("anything", 0), std::string());
}
