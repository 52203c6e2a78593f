/*
 * Checks that SessionModel's built-in sample stream is server-sent events that SSEParser splits
 * into six events, each carrying a JSON object in the site's compact, key-sorted form. Splitting
 * must give the same events however the bytes are sliced. The second test feeds the events to a
 * SessionModel through apply and checks the state they leave behind.
 */
#include "site/SSEParser.h"
#include "site/SessionModel.h"

#include <gtest/gtest.h>

using namespace norvex;

TEST(DemoStream, SixCompactEventsWhateverTheSlicing)
{
    const std::string& stream = SessionModel::sampleStream();
    ASSERT_TRUE(stream.starts_with(": open\n\n"));
    SSEParser whole;
    const auto events = whole.feed(stream);
    std::vector<std::string> names;
    for (const auto& event : events) {
        names.push_back(event.event);
        const auto data = Json::parse(event.data);
        ASSERT_TRUE(data && data->is_object()) << event.data;
        // One line each, compact, keys sorted: exactly how the site writes it.
        EXPECT_EQ(Json::compact(*data), event.data);
    }
    // The first event carries no event name.
    EXPECT_EQ(names, (std::vector<std::string>{"", "sync", "turn", "patch", "partial", "status"}));
    // An empty buffer at the end means the stream stops on an event boundary.
    EXPECT_EQ(whole.pendingBytes(), 0u);

    // Slices of 1 byte cut every line and 37 cuts at odd places, while a 1000-byte slice can hold
    // whole events. Every slicing must match the single feed.
    for (std::size_t slice : {1u, 2u, 37u, 1000u}) {
        SSEParser parser;
        std::vector<SSEParser::Event> sliced;
        for (std::size_t offset = 0; offset < stream.size(); offset += slice)
            for (auto& event : parser.feed(std::string_view(stream).substr(offset, slice))) sliced.push_back(event);
        EXPECT_EQ(sliced, events) << slice;
    }
}

TEST(DemoStream, WhatTheModelMakesOfIt)
{
    SessionModel model;
    SSEParser parser;
    for (const auto& event : parser.feed(SessionModel::sampleStream())) model.apply(event.event, event.data);
    EXPECT_EQ(model.patchSeq, 5);
    EXPECT_EQ(model.displays(),
              (std::vector<DisplayMeta>{{"L1", "Skeptic", "East berth", 3, "2026-10-15T10:01:00Z", 2}}));
    EXPECT_TRUE(model.busy().empty());
    EXPECT_TRUE(model.aliases().empty());
    const auto cards = model.cards();
    ASSERT_EQ(cards.size(), 2u);
    ASSERT_EQ(cards[1].sources.size(), 1u);
    EXPECT_EQ(cards[1].sources[0].title, "Harbour design notes");
    EXPECT_TRUE(cards[1].sources[0].url.starts_with("https://"));
    const auto summary = model.summary();
    ASSERT_EQ(summary.sections.size(), 4u);
    EXPECT_EQ(summary.sections[2].items,
              (std::vector<std::string>{"Ask the harbour office for the ferry's draught before choosing a date."}));
}
