#include "site/SSEParser.h"

#include <gtest/gtest.h>

using namespace norvex;
using Events = std::vector<SSEParser::Event>;

namespace {

Events parseAll(const std::string& text)
{
    SSEParser parser;
    return parser.feed(text);
}

}  // namespace

TEST(SSEParser, Framing)
{
    const struct {
        const char* name;
        std::string stream;
        Events expected;
    } cases[] = {
        {"named then unnamed",
         "event: sync\ndata: {\"patchSeq\":1}\n\ndata: x\n\n",
         {{"sync", "{\"patchSeq\":1}"}, {"", "x"}}},
        {"two data lines", "data: a\ndata: b\n\n", {{"", "a\nb"}}},
        {"CRLF", "event: e\r\ndata: a\r\n\r\n", {{"e", "a"}}},
        {"lone CR ends nothing", "data: a\r\rdata: b\n\n", {{"", "a\r\rdata: b"}}},
        {"blanks after colon", "data:a\ndata: a\ndata:  a\ndata\n\n", {{"", "a\na\n a\n"}}},
        {"event without data is dropped and forgotten", "event: x\n\ndata: y\n\n", {{"", "y"}}},
        {"comments and other fields ignored", ": keep-alive\nid: 3\nretry: 10\ndata: z\n\n", {{"", "z"}}},
        {"unfinished event stays", "data: a\n", {}},
        {"invalid UTF-8 replaced", "data: \xff!\n\n", {{"", "\xEF\xBF\xBD!"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseAll(c.stream), c.expected) << c.name;
}

TEST(SSEParser, SplitAtEveryByteGivesTheSameEvents)
{
    const std::string stream =
        ": hello\nevent: turn\ndata: {\"text\":\"gr\xC3\xBC\xC3\x9F \xE2\x82\xAC\"}\r\n\r\ndata: a\ndata: b\n\n";
    const Events whole = parseAll(stream);
    ASSERT_EQ(whole.size(), 2u);
    for (size_t split = 0; split <= stream.size(); ++split) {
        SSEParser parser;
        Events events = parser.feed(stream.substr(0, split));
        for (auto& e : parser.feed(stream.substr(split))) events.push_back(e);
        EXPECT_EQ(events, whole) << "split at " << split;
    }
}
