#include "util/ProcessConstants.h"

#include <gtest/gtest.h>

using namespace norvex;

TEST(ProcessConstants, SetByEntryPoint)
{
    EXPECT_EQ(RATE, 24000.0);
    EXPECT_EQ(FRAME, 1920);
    EXPECT_EQ(BATCH, 1);
    EXPECT_EQ(CANCEL_WINDOW, 30);
    EXPECT_GE(ORIGINS.size(), 2u);
}

TEST(ProcessConstants, OriginTexts)
{
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"https://norvex.example", true},   {"https://127.0.0.1:8443", true}, {"https://a.b.example:443", true},
        {"http://norvex.example", false},   {"https://norvex.example/", false}, {"https://norvex.example/x", false},
        {"https://", false},                {"https://user@norvex.example", false}, {"https://h.example?x", false},
        {"https://h.example#f", false},     {"norvex.example", false},         {"https://NORVEX.example", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isHttpsOrigin(c.text), c.accepted) << c.text;
}

TEST(ProcessConstants, OriginAssembly)
{
    const std::vector<std::string> builtIn{"https://a.example", "https://b.example"};
    const struct {
        const char* name;
        const char* environment;
        std::vector<std::string> fromDefaults;
        std::vector<std::string> expected;
        int loggedLines;
    } cases[] = {
        {"built-ins alone", nullptr, {}, {"https://a.example", "https://b.example"}, 0},
        {"defaults appended", nullptr, {"https://c.example"}, {"https://a.example", "https://b.example", "https://c.example"}, 0},
        {"environment replaces built-ins", "https://x.example,https://y.example:9443", {"https://c.example"},
         {"https://x.example", "https://y.example:9443", "https://c.example"}, 0},
        {"bad entries left out and logged", "https://x.example, http://bad.example ,https://y.example", {"ftp://z"},
         {"https://x.example", "https://y.example"}, 2},
        {"never fewer than two", "https://x.example", {}, {"https://x.example", "https://a.example"}, 0},
        {"empty environment falls back", "", {}, {"https://a.example", "https://b.example"}, 0},
    };
    for (const auto& c : cases) {
        int logged = 0;
        const auto origins = assembleOrigins({builtIn, c.environment, c.fromDefaults}, [&](const std::string&) { ++logged; });
        EXPECT_EQ(origins, c.expected) << c.name;
        EXPECT_EQ(logged, c.loggedLines) << c.name;
    }
}
