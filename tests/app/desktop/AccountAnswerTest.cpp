/*
 * Checks how the reply to the account check becomes an AccountAnswer, and when a change of account
 * earns a log line. The table expects any 200 to mean signed in, with each field read only when it
 * has the right type. A 401 means not signed in, and every other status, including 0, gives a
 * default AccountAnswer. accountChangeLine then compares the account already known with an answer,
 * and it returns a line only when that answer changes the account.
 */
#include "app/desktop/AccountAnswer.h"
#include "util/ShortText.h"

#include <gtest/gtest.h>

using namespace norvex;

namespace {

// Builds a signed-in answer in the field order Kind, account, name, audio, video, so the table
// rows stay short.
AccountAnswer signedIn(std::string account, std::optional<std::string> name, bool audio, bool video)
{
    return {AccountAnswer::Kind::signedIn, std::move(account), std::move(name), audio, video};
}

}  // namespace

TEST(AccountAnswer, ReadsTheCheckTolerantly)
{
    using Kind = AccountAnswer::Kind;
    // In the wrong-types row each field falls back on its own. The long row expects the newline
    // turned into a space and the name cut to kShortTextMostCharacters characters, with the
    // ellipsis as the last one.
    const struct {
        int status;
        std::string body;
        AccountAnswer expected;
    } cases[] = {
        {200, R"({"email":"ada@example.com","name":"Ada","keepAudio":true,"keepVideo":false})",
         signedIn("ada@example.com", "Ada", true, false)},
        {200, "{}", signedIn("", std::nullopt, false, false)},
        {200, "<html>oops</html>", signedIn("", std::nullopt, false, false)},
        {200, "[1,2]", signedIn("", std::nullopt, false, false)},
        {200, R"({"email":7,"name":false,"keepAudio":"yes","keepVideo":1})", signedIn("", std::nullopt, false, false)},
        // Shown on one line and never whole.
        {200, R"({"email":"ada@example.com\nforged line","name":")" + std::string(1000, 'A') + R"("})",
         signedIn("ada@example.com forged line", std::string(kShortTextMostCharacters - 1, 'A') + "…", false, false)},
        {401, R"({"name":"Ada"})", {Kind::notSignedIn, "", "Ada", false, false}},
        {401, "", {Kind::notSignedIn, "", std::nullopt, false, false}},
        {500, R"({"email":"ada@example.com"})", {}},
        {403, "{}", {}},
        {0, "", {}},
    };
    // The status and body are streamed on failure so a failing row can be found among the eleven.
    for (const auto& c : cases) EXPECT_EQ(readAccountAnswer(c.status, c.body), c.expected) << c.status << " " << c.body;
}

TEST(AccountAnswer, OnlyAChangedAccountIsLogged)
{
    const AccountAnswer ada = signedIn("ada@example.com", std::nullopt, false, false);
    // A not-signed-in answer, which the cases below log only when an account was known before.
    const AccountAnswer gone{AccountAnswer::Kind::notSignedIn, "", std::nullopt, false, false};
    const struct {
        std::optional<std::string> current;
        AccountAnswer answer;
        std::optional<std::string> line;
    } cases[] = {
        {std::nullopt, ada, "connected to an account"},
        {"bob@example.com", ada, "connected to an account"},
        {"", ada, "connected to an account"},
        {"ada@example.com", ada, std::nullopt},
        {"ada@example.com", gone, "not connected to an account"},
        {std::nullopt, gone, std::nullopt},
        {"ada@example.com", AccountAnswer{}, std::nullopt},
    };
    // A default AccountAnswer, as a 500 gives, never yields a line even when an account is known,
    // while an empty current account still counts as a different account.
    for (const auto& c : cases) EXPECT_EQ(accountChangeLine(c.current, c.answer), c.line) << c.current.value_or("none");
}
