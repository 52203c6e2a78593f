/*
 * Pins down aliasText, which swaps speaker labels in text for names from an AliasMap. Keys match
 * literally, case-sensitively and only as whole words, a longer key wins over one it prefixes, and
 * a label followed by more ids joined by commas, &, /, or and resolves each id through its own
 * key.
 */
#include "site/SpeakerAliases.h"

#include <gtest/gtest.h>

using namespace norvex;

TEST(AliasText, Replacements)
{
    const AliasMap aliases = {{"Speaker A", "Vera"},         {"Speaker B", "Olaf"},   {"Speaker C", "Ugo"},
                              {"Speaker C · part 2", "Ugo"}, {"Speaker AB", "Abe"},   {"Speaker 1", "Eins"},
                              {"Sprecher Ä", "Jörg"},        {"Ole", "Ole Nordmann"}, {"Speaker Z", "Zoë"}};
    const std::pair<std::string, std::string> cases[] = {
        {"Speakers A, B & C / 1", "Vera, Olaf & Ugo / Eins"},
        {"Speaker A or B", "Vera or Olaf"},
        {"Speaker B and C · part 2", "Olaf and C · part 2"},  // an id before " ·" ends no group
        {"Speaker AB spoke", "Abe spoke"},                    // a longer key that another key prefixes
        {"Speaker A,Speaker B", "Vera,Olaf"},
        {"(Speaker A)", "(Vera)"},
        {"speaker a", "speaker a"},
        {"Sprecher Ä sagte", "Jörg sagte"},
        {"Sprecher Äb", "Sprecher Äb"},  // a non-Latin letter continues the word
        {"Ole and Oleg", "Ole Nordmann and Oleg"},
        {"éSpeaker A", "éSpeaker A"},  // a letter before the key
        {"Speaker Z, A", "Zoë, Vera"},
        {"Speaker A and Z", "Vera and Zoë"},
        {"", ""},
    };
    // Replacements are not scanned again, so a key that starts its own replacement is used once,
    // and a key followed by a further letter, as in Oleg, stays.
    for (const auto& [input, expected] : cases) EXPECT_EQ(aliasText(input, aliases), expected) << input;
}

TEST(AliasText, MapsThatReplaceNothing)
{
    // An empty map or an empty key changes nothing.
    EXPECT_EQ(aliasText("Speaker A said", {}), "Speaker A said");
    EXPECT_EQ(aliasText("Speaker A said", {{"", "x"}}), "Speaker A said");
    // Keys are literal text, never patterns.
    EXPECT_EQ(aliasText("a.b axb", {{"a.b", "dot"}}), "dot axb");
    EXPECT_EQ(aliasText("x (y) z", {{"(y)", "w"}}), "x w z");
}
