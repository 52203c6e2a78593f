/*
 * Builds display documents as JSON for rendering tests. everyKindDocument gives one block of each
 * kind, with uneven data inside them. boundsDocument fills each kind up to the format's limits. It
 * folds the revision into titles and values so that successive revisions differ.
 */
#pragma once

#include "util/Json.h"

#include <string>

namespace norvex::test {

// Display documents as an agent publishes them.

// One block of each kind: two paragraphs, a list, a table with short and long rows, bars whose
// first is the longest, a line with one series and one with two, and a picture named `image`.
inline Json::Value everyKindDocument(const std::string& image = "chart.png")
{
    using J = Json::Value;
    // The first paragraph carries "&" and "<b>", characters that markup treats specially. Against
    // 3 columns, the table rows have 3, 1 and 4 cells.
    return J{
        {"title", "Ferry options"},
        {"at", "2026-10-16T12:03:00Z"},
        {"turn", 41},
        {"blocks",
         {J{{"kind", "text"},
            {"title", "Summary"},
            {"paragraphs",
             {"The east berth is 7.2 metres at low tide & the larger ferry draws 7.5.",
              "Both operators quoted <b>hourly</b> service from May."}}},
          J{{"kind", "list"},
            {"title", "Open questions"},
            {"items",
             {"Who pays for dredging?", "Can the west berth take night arrivals?",
              "A long item that wraps across the window so that it must continue under itself and not under "
              "the bullet that leads it"}}},
          J{{"kind", "table"},
            {"title", "Quotes"},
            {"columns", {"Operator", "Ferry", "Price"}},
            {"rows", {{"Nordlys", "Large", "4.2 M"}, {"Skarv"}, {"Havbris", "Small", "3.1 M", "extra"}}}},
          J{{"kind", "bars"},
            {"title", "Crossing time"},
            {"unit", "min"},
            {"bars",
             {{{"label", "Large ferry"}, {"value", 48}},
              {{"label", "Small ferry"}, {"value", 31.5}},
              {{"label", "Fast boat"}, {"value", 12}}}}},
          J{{"kind", "line"},
            {"title", "Passengers"},
            {"series",
             {{{"name", "2025"},
               {"points", {{{"x", "Jan"}, {"y", 120}}, {{"x", "Feb"}, {"y", 180}}, {{"x", "Mar"}, {"y", 150}}}}}}}},
          J{{"kind", "line"},
            {"title", "Fares"},
            {"series",
             {{{"name", "Nordlys"},
               {"points", {{{"x", "Q1"}, {"y", 10}}, {{"x", "Q2"}, {"y", 14}}, {{"x", "Q3"}, {"y", 13}}}}},
              {{"name", "Skarv"},
               {"points", {{{"x", "Q1"}, {"y", 12}}, {{"x", "Q2"}, {"y", 11}}, {{"x", "Q3"}, {"y", 16}}}}}}}},
          J{{"kind", "image"},
            {"title", "Berth plan"},
            {"image", {{"src", image}, {"alt", "Plan of the east berth"}, {"credit", "Harbour office"}}}}}}};
}

// A document at its format's bounds: two texts, a 30-item list, a 50 × 8 table, two charts of 30
// bars and two of 4 series × 100 points.
inline Json::Value boundsDocument(int revision = 1)
{
    using J = Json::Value;
    // The revision appears in every title, bar value and line point, so any two revisions differ
    // in both text and data.
    const std::string mark = " (revision " + std::to_string(revision) + ")";
    J blocks = J::array();
    for (int t = 0; t < 2; ++t) {
        blocks.push_back(J{{"kind", "text"},
                           {"title", "Notes " + std::to_string(t) + mark},
                           {"paragraphs",
                            {"The east berth is 7.2 metres at low tide, so the larger ferry would not clear it "
                             "without dredging; both operators asked for a decision by Friday.",
                             "Speaker B asked for the draught and the tide margin."}}});
    }
    J items = J::array();
    for (int i = 0; i < 30; ++i) items.push_back("Point " + std::to_string(i) + " about the timetable and berths");
    blocks.push_back(J{{"kind", "list"}, {"title", "Points"}, {"items", items}});
    J rows = J::array();
    for (int r = 0; r < 50; ++r) {
        J row = J::array();
        for (int c = 0; c < 8; ++c) row.push_back("r" + std::to_string(r) + "c" + std::to_string(c));
        rows.push_back(row);
    }
    blocks.push_back(J{{"kind", "table"},
                       {"title", "Schedule"},
                       {"columns", {"A", "B", "C", "D", "E", "F", "G", "H"}},
                       {"rows", rows}});
    for (int chart = 0; chart < 2; ++chart) {
        J bars = J::array();
        for (int b = 0; b < 30; ++b)
            bars.push_back({{"label", "Route " + std::to_string(b)}, {"value", 30 - b + revision * 0.5}});
        blocks.push_back(
            J{{"kind", "bars"}, {"title", "Minutes " + std::to_string(chart)}, {"unit", "min"}, {"bars", bars}});
    }
    for (int chart = 0; chart < 2; ++chart) {
        J series = J::array();
        for (int s = 0; s < 4; ++s) {
            J points = J::array();
            for (int p = 0; p < 100; ++p)
                points.push_back({{"x", "d" + std::to_string(p)}, {"y", (p * (s + 1)) % 37 + revision}});
            series.push_back({{"name", "Series " + std::to_string(s)}, {"points", points}});
        }
        blocks.push_back(J{{"kind", "line"}, {"title", "Load " + std::to_string(chart)}, {"series", series}});
    }
    return J{{"title", "Harbour figures" + mark}, {"at", "2026-10-16T12:03:00Z"}, {"turn", 41}, {"blocks", blocks}};
}

}  // namespace norvex::test
