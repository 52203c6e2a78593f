/*
 * Checks that InstanceMessage::read accepts only the bare line "reopen" and "link" followed by a
 * non-empty value. It must reject trailing spaces, carriage returns, unknown words, empty lines,
 * and a link line kMaxLineBytes long after its prefix. The test also checks that line() feeds back
 * through read unchanged for both kinds.
 */
#include "platform/desktop/InstanceMessage.h"

#include <gtest/gtest.h>

using namespace norvex;

TEST(InstanceMessage, ReadsOnlyTheTwoKindsOfLine)
{
    using Kind = InstanceMessage::Kind;
    const struct {
        std::string line;
        std::optional<InstanceMessage> expected;
    } cases[] = {
        {"reopen", InstanceMessage{}},
        {"link norvex-audio://attach?session=x", InstanceMessage{Kind::link, "norvex-audio://attach?session=x"}},
        {"link ", std::nullopt},
        {"link", std::nullopt},
        {"reopen ", std::nullopt},
        {"link a\rb", std::nullopt},
        {"", std::nullopt},
        {"open x", std::nullopt},
        {"link " + std::string(InstanceMessage::kMaxLineBytes, 'x'), std::nullopt},
    };
    // substr keeps the failure message short for the very long case.
    for (const auto& c : cases) EXPECT_EQ(InstanceMessage::read(c.line), c.expected) << c.line.substr(0, 40);

    const InstanceMessage link{Kind::link, "norvex-audio://attach"};
    EXPECT_EQ(InstanceMessage::read(link.line()), link);
    EXPECT_EQ(InstanceMessage::read(InstanceMessage{}.line()), InstanceMessage{});
}
