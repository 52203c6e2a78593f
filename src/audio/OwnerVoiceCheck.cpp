// The owner-voice detector's built-in check, run by "--selfcheck".
#include "audio/CheckReport.h"
#include "audio/OwnerVoice.h"
#include "util/NumberFormat.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace norvex {

namespace {

using Edge = OwnerVoice::Edge;
using Edges = std::vector<Edge>;

// A fresh detector and the edges it has returned.
struct Run {
    OwnerVoice voice;
    Edges edges;

    // Feeds the same levels for `count` frames and keeps every edge returned. It returns itself so
    // that feeds can be chained.
    Run& feed(float mic, float call, float coupling, int count)
    {
        for (int i = 0; i < count; ++i) {
            if (auto edge = voice.feed(mic, call, coupling)) edges.push_back(*edge);
        }
        return *this;
    }
};

std::string edgesText(const Edges& edges)
{
    std::string text = "[";
    for (size_t i = 0; i < edges.size(); ++i) {
        if (i > 0) text += ", ";
        // Formats each edge as start@N or stop@N, for example [start@0, stop@9].
        text += std::string(edges[i].speaking ? "start" : "stop") + "@" + formatInt(edges[i].frame);
    }
    return text + "]";
}

std::string totalsText(const OwnerVoice::Totals& totals)
{
    return "frames " + formatInt(totals.frames) + ", credited " + formatInt(totals.credited) + ", turns " +
           formatInt(totals.turns) + ", withheld " + formatInt(totals.withheld) + ", blips " + formatInt(totals.blips);
}

}  // namespace

bool OwnerVoice::selfCheck()
{
    CheckReport report;

    Run talk;
    talk.feed(0.05f, 0.001f, 0.05f, 10);
    report.expect(talk.edges == Edges{{true, 0}},
                  "mic loud + call quiet starts speaking at frame 0: " + edgesText(talk.edges));
    talk.edges.clear();
    talk.feed(0.0005f, 0.001f, 0.05f, 10);
    // Frames 0–9 were voiced, so the sixth quiet frame (index 15) closes the turn at frame 9, and
    // 10 frames are credited.
    report.expect(talk.edges == Edges{{false, 9}}, "…and stops at the last loud frame: " + edgesText(talk.edges));
    report.expect(talk.voice.totals.credited == 10 && talk.voice.totals.turns == 1,
                  "credited 10 frames: " + totalsText(talk.voice.totals));

    Run bleed;
    // Coupling 0.3 gives the factor max(1.2, 1.5) = 1.5, so the mic would need 0.225 against a
    // 0.15 call; each of the 100 speech-level frames is withheld instead.
    bleed.feed(0.045f, 0.15f, 0.3f, 100);
    report.expect(
        bleed.edges.empty() && bleed.voice.totals.withheld == 100,
        "call loud + mic bleed is not the owner: " + edgesText(bleed.edges) + " " + totalsText(bleed.voice.totals));

    // Coupling 0.8 raises the factor to 3.2, so a mic at 0.16 against a 0.2 call is far below the
    // 0.64 it would need.
    report.expect(Run().feed(0.16f, 0.2f, 0.8f, 100).edges.empty(), "strong bleed is not the owner");

    Run overlap;
    overlap.feed(0.06f, 0.06f, 0.05f, 50);
    report.expect(overlap.edges.empty(), "both equally loud is not credited");
    // A mic at 0.2 clears 1.5 × 0.06 = 0.09, so frames 50 and 51 start a turn dated at frame 50;
    // the check looks for that edge anywhere in the list.
    overlap.feed(0.2f, 0.06f, 0.05f, 20);
    report.expect(std::find(overlap.edges.begin(), overlap.edges.end(), Edge{true, 50}) != overlap.edges.end(),
                  "the owner well over the call is credited");

    report.expect(Run().feed(0.2f, 0.2f, 0.3f, 50).edges.empty(), "speakers, both equal: no");

    Run blip;
    const bool firstSilent = !blip.voice.feed(0.1f, 0.0f, 0.05f).has_value();
    // Only frame 0 was voiced; the quiet frame after it adds one blip and starts no turn.
    blip.feed(0.0f, 0.0f, 0.05f, 20);
    report.expect(firstSilent && blip.edges.empty() && blip.voice.totals.blips == 1 && blip.voice.totals.turns == 0,
                  "one loud frame is a blip");

    Run pause;
    // The 5-frame pause stays under the 6 frames needed to stop the turn, so only the final 6
    // quiet frames end it, at frame 14.
    pause.feed(0.05f, 0.0f, 0.05f, 5).feed(0.0f, 0.0f, 0.05f, 5).feed(0.05f, 0.0f, 0.05f, 5).feed(0.0f, 0.0f, 0.05f, 6);
    report.expect(pause.edges == Edges{{true, 0}, {false, 14}},
                  "a gap of 5 frames stays inside one turn: " + edgesText(pause.edges));

    Run open;
    open.feed(0.05f, 0.0f, 0.05f, 8).feed(0.0f, 0.0f, 0.05f, 3);
    const bool wasOpen = open.voice.speaking;
    const auto closed = open.voice.close();
    const bool closedOnce = !open.voice.close().has_value();
    // After eight voiced frames and three quiet ones, close() sees frames = 11 and gap = 3 and
    // dates the stop at 11 - 1 - 3 = 7. A second close() then finds no turn open.
    report.expect(wasOpen && closed == Edge{false, 7} && closedOnce, "close() ends an open turn once");

    if (report.passed()) return true;
    std::string line = "FAIL owner voice: ";
    // All failures are joined onto one output line, separated by " | ".
    for (size_t i = 0; i < report.failures().size(); ++i) line += (i > 0 ? " | " : "") + report.failures()[i];
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
    return false;
}

}  // namespace norvex
