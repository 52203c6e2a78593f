/*
 * Checks Translation's helpers over turn rows and a Translations map keyed by language and turn
 * id, whose values pair the source text that was translated with an optional translation. row()
 * builds a row with the given id, text and partial flag and fixed values elsewhere.
 */
#include "site/Translation.h"

#include <gtest/gtest.h>

using namespace norvex;

namespace {

TurnRow row(std::int64_t id, const std::string& text, bool partial = false)
{
    return {id, "A", 0, text, false, partial};
}

}  // namespace

// A turn needs translating when its id is positive, its text is non-empty and no entry holds its
// current text: turn 3 was stored for "Typed" and now reads "Typed.". An entry with no translation
// still counts as done.
TEST(Translation, Needing)
{
    const std::vector<TurnRow> rows = {row(1, "Hello."),    row(2, "Bye."), row(3, "Typed."),    row(0, "zero"),
                                       row(-4, "negative"), row(5, ""),     row(-1, "Wor", true)};
    Translations have = {
        {{"de", 1}, {"Hello.", "Hallo."}}, {{"de", 3}, {"Typed", "Getippt"}}, {{"de", 2}, {"Bye.", std::nullopt}}};
    EXPECT_EQ(Translation::needing(rows, "de", have), (std::vector<std::int64_t>{3}));
    EXPECT_EQ(Translation::needing(rows, "fr", have), (std::vector<std::int64_t>{1, 2, 3}));
}

// A translation shows only for the same language and unchanged text, never when the entry holds
// none, and not for the partial row with id -1 even though its entry matches.
TEST(Translation, Shown)
{
    const Translations have = {
        {{"de", 1}, {"Hello.", "Hallo."}}, {{"de", 2}, {"Bye.", std::nullopt}}, {{"de", -1}, {"Wor", "Wo"}}};
    EXPECT_EQ(Translation::shown(row(1, "Hello."), "de", have), "Hallo.");
    EXPECT_EQ(Translation::shown(row(1, "Hello there."), "de", have), std::nullopt);
    EXPECT_EQ(Translation::shown(row(1, "Hello."), "fr", have), std::nullopt);
    EXPECT_EQ(Translation::shown(row(2, "Bye."), "de", have), std::nullopt);
    EXPECT_EQ(Translation::shown(row(-1, "Wor", true), "de", have), std::nullopt);
}

// An empty choice takes the server default; "off" from either side, or no default, gives no
// language.
TEST(Translation, Effective)
{
    const struct {
        std::string chosen;
        std::optional<std::string> serverDefault;
        std::string expected;
    } cases[] = {
        {"", "de", "de"},       {"off", "de", ""}, {"fr", std::nullopt, "fr"},
        {"", std::nullopt, ""}, {"", "off", ""},   {"fr", "de", "fr"},
    };
    for (const auto& c : cases) EXPECT_EQ(Translation::effective(c.chosen, c.serverDefault), c.expected) << c.chosen;
}
