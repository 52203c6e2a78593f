/*
 * Builds the data a meeting benchmark feeds in: a snapshot whose turns, research and displays
 * start empty, then per turn a compact JSON patch that fills them in. The patches expect turns
 * numbered from 1 with the sequence number the caller supplies. Cards and displays are keyed to
 * the turn number, so a run over all 3000 turns ends with 500 cards and 20 displays. The timing
 * helpers print one "name value" line per figure.
 */
#pragma once

// A three-hour meeting as the site streams it: 3000 turns, 500 cards and 20 displays arriving as a
// snapshot and numbered patches, one per turn.
#include "util/Json.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace norvex::bench {

constexpr int turnCount = 3000;
constexpr int cardCount = 500;
constexpr int displayCount = 20;

using BenchClock = std::chrono::steady_clock;

inline double microsecondsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::micro>(BenchClock::now() - start).count();
}

inline void report(const char* name, double value)
{
    std::printf("%s %.2f\n", name, value);
}

inline std::string speaker(int i)
{
    // The six speakers cycle with i % 6, so turn 7 and turn 1 share a speaker.
    return std::string("Speaker ") + char('A' + i % 6);
}

inline std::string turnText(int t)
{
    return "Turn " + std::to_string(t) + ": the east berth is 7.2 metres at low tide, so we should ask.";
}

inline Json::Value turn(int t)
{
    return {{"t", t}, {"speaker", speaker(t)}, {"start", t * 3600}, {"text", turnText(t)}};
}

inline Json::Value card(int i)
{
    // "kind" is "check" when i is a multiple of 3 and "agent" otherwise.
    return {{"id", "c" + std::to_string(i)},
            {"kind", i % 3 ? "agent" : "check"},
            {"agent", "Skeptic"},
            {"headline", speaker(i) + " said the ferry would not clear it"},
            {"body", "Speakers A and C disagree; " + speaker(i + 1) + " asked for the draught and the tide margin."},
            {"quote", "the larger ferry would not clear it"},
            {"speaker", speaker(i)},
            {"tools", {"web"}},
            {"sources", {{{"title", "Harbour design notes"}, {"url", "https://harbours.example/notes"}}}},
            {"start", i * 21000}};
}

inline Json::Value snapshot()
{
    Json::Value actions = Json::Value::array();
    for (int i = 0; i < 40; ++i)
        actions.push_back({{"owner", speaker(i)}, {"action", "Follow up " + std::to_string(i)}, {"due", "Friday"}});
    Json::Value sections = Json::Value::array();
    for (const char* id : {"summary", "open", "topics", "risks"})
        sections.push_back({{"id", id}, {"items", {{{"text", "A line about the berth depth and the ferry."}}}}});
    Json::Value aliases = Json::Value::object();
    for (int i = 0; i < 6; ++i) aliases[speaker(i)] = "Person " + std::to_string(i);
    // The turns, research and displays start empty; only the patches fill them. Actions, report
    // and aliases stay as built here.
    return {{"turns", Json::Value::array()},
            {"research", Json::Value::array()},
            {"displays", Json::Value::object()},
            {"actions", actions},
            {"report", {{"title", "Ferry timetable"}, {"sections", sections}}},
            {"aliases", aliases},
            {"busy", {{"research", {{"since", "2026-10-15T10:00:00Z"}}}}}};
}

inline Json::Value displaysUpTo(int count, int rev)
{
    // Each display's "agent" alternates with i, while its "rev" is the same for all of them.
    Json::Value displays = Json::Value::object();
    for (int i = 0; i < count; ++i)
        displays["L" + std::to_string(i)] = {{"agent", i % 2 ? "Numbers" : "Skeptic"},
                                             {"title", speaker(i) + "'s claims"},
                                             {"rev", rev},
                                             {"at", "2026-10-15T10:01:00Z"},
                                             {"turn", i}};
    return displays;
}

// The patch the site sends after turn `t`: the turn itself, and now and then a card or a display.
inline std::string patchAfterTurn(int t, std::int64_t seq)
{
    // Turn t is appended at index t - 1, so the first patch must be t = 1 to land at index 0.
    Json::Value append = {{"turns", {{"from", t - 1}, {"items", {turn(t)}}}}};
    // Cards come every 3000/500 = 6 turns; for example t = 6 gives card 0 and t = 3000 gives card
    // 499.
    if (t % (turnCount / cardCount) == 0) {
        const int index = t / (turnCount / cardCount) - 1;
        append["research"] = {{"from", index}, {"items", {card(index)}}};
    }
    Json::Value set = Json::Value::object();
    // Every 150th turn sets the whole displays object again, holding every display so far. For
    // example, t = 300 sends L0 and L1, both with rev 300. On other turns "set" stays an empty
    // object.
    if (t % (turnCount / displayCount) == 0) set["displays"] = displaysUpTo(t / (turnCount / displayCount), t);
    return Json::compact({{"patchSeq", seq}, {"set", set}, {"append", append}});
}

// The line still being heard before turn `t` is final.
inline std::string partialBeforeTurn(int t)
{
    // Shares its speaker and start with turn(t), and its text is the start of that turn's text.
    return Json::compact({{"id", "p"},
                          {"speaker", speaker(t)},
                          {"start", t * 3600},
                          {"text", "Turn " + std::to_string(t) + ": the east berth"}});
}

}  // namespace norvex::bench
