/*
 * Checks that windowTitleText turns raw title bytes into valid UTF-8 no longer than
 * MAX_TITLE_BYTES. The table covers text kept as it is, Latin-1 conversion, invalid bytes
 * replaced, and a multi-byte character cut by a truncated read being dropped. Two long inputs then
 * check that the byte limit never splits a character.
 */
#include "platform/x11/linux/WindowTitle.h"

#include "util/Utf8.h"

#include <gtest/gtest.h>

using namespace norvex;

TEST(WindowTitleTest, TitlesAreValidUtf8AndBounded)
{
    const std::string euro = "\xE2\x82\xAC";
    struct Case {
        const char* label;
        std::string bytes;
        bool latin1;
        bool truncated;
        std::string title;
    };
    const Case cases[] = {
        {"UTF-8 as it is", "Zoom Meeting " + euro, false, false, "Zoom Meeting " + euro},
        {"Latin-1 converted", "Caf\xE9", true, false, "Caf\xC3\xA9"},
        {"bad bytes replaced",
         "a\xFF"
         "b",
         false, false,
         "a\xEF\xBF\xBD"
         "b"},
        {"a character cut by the read dropped", "ab" + euro.substr(0, 2), false, true, "ab"},
    };
    // Each case gives its label in the failure message, so a failing case is named.
    for (const Case& shape : cases) {
        EXPECT_EQ(windowTitleText(shape.bytes, shape.latin1, shape.truncated), shape.title) << shape.label;
    }

    std::string many;
    for (int i = 0; i < 2000; ++i) many += euro;  // 6000 bytes
    const std::string cut = windowTitleText(many, false, false);
    EXPECT_LE(cut.size(), MAX_TITLE_BYTES);
    // Every character takes three bytes, so the cut lands on the last whole character at or under
    // the limit, which is MAX_TITLE_BYTES / 3 * 3.
    EXPECT_EQ(cut.size(), MAX_TITLE_BYTES / 3 * 3);
    EXPECT_TRUE(isValidUtf8(cut));

    const std::string latin(5000, '\xE9');  // two bytes each once converted
    const std::string converted = windowTitleText(latin, true, false);
    // The result fills the limit exactly, so the bound is applied to the converted text and not to
    // the 5000 input bytes.
    EXPECT_EQ(converted.size(), MAX_TITLE_BYTES);
    EXPECT_TRUE(isValidUtf8(converted));
}
