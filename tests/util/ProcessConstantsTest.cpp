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
    EXPECT_EQ(START_ORIGINS, 2u);
}

TEST(ProcessConstants, OriginTexts)
{
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"https://norvex.example", true},
        {"https://127.0.0.1:8443", true},
        {"https://a.b.example:443", true},
        {"https://[::1]:8443", true},
        {"https://[2001:db8::7]", true},
        {"https://[0:0::1]", false},  // not as the address is written
        {"https://::1", false},
        {"https://norvex.example:0", false},
        {"https://norvex.example:65535", true},
        {"https://norvex.example:65536", false},
        {"https://norvex.example:", false},
        {"http://norvex.example", false},
        {"https://norvex.example/", false},
        {"https://norvex.example/x", false},
        {"https://", false},
        {"https://user@norvex.example", false},
        {"https://user:pw@norvex.example", false},
        {"https://h.example?x", false},
        {"https://h.example#f", false},
        {"https://h.example\nhttps://x.example", false},
        {"norvex.example", false},
        {"https://NORVEX.example", false},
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
        size_t startCount;
        std::vector<std::string> logged;
    } cases[] = {
        {"built-ins alone", nullptr, {}, {"https://a.example", "https://b.example"}, 2, {}},
        {"defaults appended",
         nullptr,
         {"https://c.example"},
         {"https://a.example", "https://b.example", "https://c.example"},
         2,
         {}},
        {"environment replaces built-ins",
         "https://x.example,https://y.example:9443",
         {"https://c.example"},
         {"https://x.example", "https://y.example:9443", "https://c.example"},
         2,
         {}},
        {"bad entries left out and logged",
         "https://x.example, http://bad.example ,https://y.example",
         {"ftp://z"},
         {"https://x.example", "https://y.example"},
         2,
         {"origins: left out \"http://bad.example\" (not an https origin)",
          "origins: left out \"ftp://z\" (not an https origin)"}},
        {"one origin is the whole list", "https://x.example", {}, {"https://x.example"}, 1, {}},
        {"a third origin is accepted, not asked by a start",
         "https://x.example,https://y.example,https://w.example",
         {},
         {"https://x.example", "https://y.example", "https://w.example"},
         2,
         {}},
        {"empty environment falls back", "", {}, {"https://a.example", "https://b.example"}, 2, {}},
        {"IPv6 loopback", "https://[::1]:8443", {}, {"https://[::1]:8443"}, 1, {}},
        {"a repeat is kept once, and a default is no start origin",
         "https://x.example,https://x.example",
         {"https://x.example", "https://a.example"},
         {"https://x.example", "https://a.example"},
         1,
         {}},
        {"user info never logged",
         "https://user:s3cret@x.example,https://y.example",
         {"https://me:p@ss#w@rd@z.example/"},
         {"https://y.example"},
         1,
         {"origins: left out \"https://x.example\" (not an https origin)",
          "origins: left out \"https://z.example/\" (not an https origin)"}},
        {"port 0 refused",
         "https://x.example:0",
         {},
         {"https://a.example", "https://b.example"},
         2,
         {"origins: left out \"https://x.example:0\" (not an https origin)"}},
        {"a line break inside an entry",
         "https://x.example\nhttps://y.example",
         {},
         {"https://a.example", "https://b.example"},
         2,
         {"origins: left out \"https://x.example\nhttps://y.example\" (not an https origin)"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> logged;
        const AssembledOrigins assembled = assembleOrigins({builtIn, c.environment, c.fromDefaults},
                                                           [&](const std::string& line) { logged.push_back(line); });
        EXPECT_EQ(assembled.origins, c.expected) << c.name;
        EXPECT_EQ(assembled.startCount, c.startCount) << c.name;
        EXPECT_EQ(logged, c.logged) << c.name;
    }
}
