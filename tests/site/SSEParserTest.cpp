/*
 * Tests SSEParser on its own: feed takes any piece of bytes and returns the events that piece
 * completes, keeping partial lines and events between calls. The framing cases check single whole
 * streams. The split and chunking tests check that any cut yields exactly the events of the whole
 * stream. The limit test checks that pending bytes beyond kLimitBytes set overLimit and stop all
 * later output.
 */
#include "site/SSEParser.h"

#include <gtest/gtest.h>

using namespace norvex;
using Event = SSEParser::Event;
using Events = std::vector<Event>;

namespace {

// A fresh parser with one feed: an unfinished trailing event is not returned.
Events parseAll(const std::string& text)
{
    SSEParser parser;
    return parser.feed(text);
}

}  // namespace

TEST(SSEParser, Framing)
{
    // Only LF or CRLF ends a line, so a lone CR stays in the value. One blank after the colon is
    // dropped but a second is kept, and a bare field name gives an empty value. An event name
    // without data is forgotten at the blank line, and invalid bytes become EF BF BD.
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
    // Split runs from 0 to the full size inclusive, so one of the two pieces is empty at each end.
    for (size_t split = 0; split <= stream.size(); ++split) {
        SSEParser parser;
        Events events = parser.feed(stream.substr(0, split));
        for (auto& e : parser.feed(stream.substr(split))) events.push_back(e);
        EXPECT_EQ(events, whole) << "split at " << split;
    }
}

TEST(SSEParser, AnyChunkingGivesTheEventsOfTheWholeStream)
{
    // Lines that end, or start streaming, right at a piece's edge: a bare field name, a colon
    // without its blank, a CR before the LF, a character cut in half, an invalid byte.
    const std::string tricky =
        "data\n\ndata:\n\ndata: \n\ndata:  two\r\n\r\nevent: n\xff\ndata: gr\xC3\xBC\xC3\x9F\xff\r\n"
        "data:x\n: note\ndatax: skip\ndata:\r\n\n";
    // One line long enough to be reserved for, and one event of many lines.
    std::string longLine = "data: ";
    while (longLine.size() < 1536 * 1024) longLine += "{\"text\":\"\xE2\x82\xAC uber\"},";
    // The long line is about 1.5 MiB, ending in CRLF pairs so the CR lands on piece edges too.
    longLine += "\r\n\r\n";
    std::string longEvent = "event: many\n";
    // The 20000 data lines must come out as one event joined by line feeds.
    for (int i = 0; i < 20000; ++i) longEvent += "data: line " + std::to_string(i) + "\n";
    longEvent += "\n";

    for (const std::string& stream : {tricky, longLine + tricky, longEvent + longLine}) {
        const Events whole = parseAll(stream);
        ASSERT_FALSE(whole.empty());
        for (size_t pieceBytes : {1, 2, 3, 5, 6, 7, 64, 4093, 16384}) {
            // Single bytes only through the short stream: they say nothing new on the long ones.
            if (pieceBytes < 5 && stream.size() > tricky.size()) continue;
            SSEParser parser;
            Events events;
            for (size_t at = 0; at < stream.size(); at += pieceBytes)
                for (auto& e : parser.feed(std::string_view(stream).substr(at, pieceBytes))) events.push_back(e);
            EXPECT_EQ(events, whole) << "pieces of " << pieceBytes << " bytes, stream of " << stream.size();
            // None of these streams reaches the limit, so overLimit must stay false for every
            // piece size.
            EXPECT_FALSE(parser.overLimit());
        }
    }
    // Traced through the tricky stream: "data", "data:" and "data: " each give an empty value;
    // "data:  two" keeps one blank. The event line names it "n" plus a replacement character. The
    // values "grüß" plus a replacement character, "x" and an empty line (the CRLF data line) are
    // joined by line feeds, while the comment and "datax" lines are skipped.
    const Events events = parseAll(tricky);
    EXPECT_EQ(
        events,
        (Events{{"", ""}, {"", ""}, {"", ""}, {"", " two"}, {"n\xEF\xBF\xBD", "gr\xC3\xBC\xC3\x9F\xEF\xBF\xBD\nx\n"}}));
}

TEST(SSEParser, PendingBytesPastTheLimitEndTheStream)
{
    // Streams of a head, one piece many times over, and a tail, fed as a socket would.
    const std::string block(16 * 1024, 'a');
    // Each line carries a 64 KiB value after six prefix bytes, and blocksToLimit 16 KiB blocks
    // fill exactly kLimitBytes.
    const std::string line = "data: " + std::string(64 * 1024, 'b') + "\n";
    const size_t blocksToLimit = SSEParser::kLimitBytes / block.size();
    const struct {
        const char* name;
        std::string head;
        const std::string& piece;
        size_t count;
        std::string tail;
        Events expected;
        bool overLimit;
    } cases[] = {
        // The bound counts the value: "data: " is not kept.
        {"a line at the limit", "data: ", block, blocksToLimit, "\n\n", {{"", std::string()}}, false},
        {"a line one byte past it", "data: first\n\ndata: ", block, blocksToLimit, "a", {{"", "first"}}, true},
        {"an unfinished comment", "data: first\n\n:", block, blocksToLimit, "", {{"", "first"}}, true},
        {"an event of many lines",
         "data: first\n\n",
         line,
         SSEParser::kLimitBytes / (line.size() - 7) + 1,
         "",
         {{"", "first"}},
         true},
    };
    for (const auto& c : cases) {
        SSEParser parser;
        Events events = parser.feed(c.head);
        size_t eventBytes = 0;
        for (size_t i = 0; i < c.count; ++i) {
            for (auto& e : parser.feed(c.piece)) {
                // eventBytes totals the delivered data, while data longer than 64 bytes is
                // recorded as empty so that failures print small.
                eventBytes += e.data.size();
                events.push_back(Event{e.event, e.data.size() > 64 ? std::string() : e.data});
            }
        }
        for (auto& e : parser.feed(c.tail)) {
            eventBytes += e.data.size();
            events.push_back(Event{e.event, e.data.size() > 64 ? std::string() : e.data});
        }
        EXPECT_EQ(events, c.expected) << c.name;
        EXPECT_EQ(parser.overLimit(), c.overLimit) << c.name;
        if (!c.overLimit) {
            // A value exactly at the limit is delivered whole, so the delivered bytes equal
            // kLimitBytes.
            EXPECT_EQ(eventBytes, SSEParser::kLimitBytes) << c.name;
        }
        // Nothing more comes out of a stream that went past the limit.
        EXPECT_EQ(parser.feed("\n\ndata: later\n\n").empty(), c.overLimit) << c.name;
    }
}
