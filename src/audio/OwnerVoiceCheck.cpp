// The owner-voice detector's built-in check, run by "--selfcheck".
#include "audio/OwnerVoice.h"
#include "util/NumberFormat.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace norvex {

namespace {

using Edges = std::vector<OwnerVoice::Edge>;

void feedFrames(OwnerVoice& voice, Edges& edges, float mic, float call, float coupling, int count)
{
    for (int i = 0; i < count; ++i) {
        if (auto edge = voice.feed(mic, call, coupling)) edges.push_back(*edge);
    }
}

std::string edgesText(const Edges& edges)
{
    std::string text = "[";
    for (size_t i = 0; i < edges.size(); ++i) {
        if (i > 0) text += ", ";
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
    std::vector<std::string> failed;
    const auto expect = [&failed](bool passed, std::string contribution) {
        if (!passed) failed.push_back(std::move(contribution));
    };

    {
        OwnerVoice voice;
        Edges edges;
        feedFrames(voice, edges, 0.05f, 0.001f, 0.05f, 10);
        expect(edges == Edges{{true, 0}}, "mic loud + call quiet starts speaking at frame 0: " + edgesText(edges));
        edges.clear();
        feedFrames(voice, edges, 0.0005f, 0.001f, 0.05f, 10);
        expect(edges == Edges{{false, 9}}, "…and stops at the last loud frame: " + edgesText(edges));
        expect(voice.totals.credited == 10 && voice.totals.turns == 1,
               "credited 10 frames: " + totalsText(voice.totals));
    }
    {
        OwnerVoice voice;
        Edges edges;
        feedFrames(voice, edges, 0.045f, 0.15f, 0.3f, 100);
        expect(edges.empty() && voice.totals.withheld == 100,
               "call loud + mic bleed is not the owner: " + edgesText(edges) + " " + totalsText(voice.totals));
    }
    {
        OwnerVoice voice;
        Edges edges;
        feedFrames(voice, edges, 0.16f, 0.2f, 0.8f, 100);
        expect(edges.empty(), "strong bleed is not the owner");
    }
    {
        OwnerVoice voice;
        Edges edges;
        feedFrames(voice, edges, 0.06f, 0.06f, 0.05f, 50);
        expect(edges.empty(), "both equally loud is not credited");
        feedFrames(voice, edges, 0.2f, 0.06f, 0.05f, 20);
        expect(std::find(edges.begin(), edges.end(), Edge{true, 50}) != edges.end(),
               "the owner well over the call is credited");
    }
    {
        OwnerVoice voice;
        Edges edges;
        feedFrames(voice, edges, 0.2f, 0.2f, 0.3f, 50);
        expect(edges.empty(), "speakers, both equal: no");
    }
    {
        OwnerVoice voice;
        Edges edges;
        const bool firstSilent = !voice.feed(0.1f, 0.0f, 0.05f).has_value();
        feedFrames(voice, edges, 0.0f, 0.0f, 0.05f, 20);
        expect(firstSilent && edges.empty() && voice.totals.blips == 1 && voice.totals.turns == 0,
               "one loud frame is a blip");
    }
    {
        OwnerVoice voice;
        Edges edges;
        feedFrames(voice, edges, 0.05f, 0.0f, 0.05f, 5);
        feedFrames(voice, edges, 0.0f, 0.0f, 0.05f, 5);
        feedFrames(voice, edges, 0.05f, 0.0f, 0.05f, 5);
        feedFrames(voice, edges, 0.0f, 0.0f, 0.05f, 6);
        expect(edges == Edges{{true, 0}, {false, 14}}, "a gap of 5 frames stays inside one turn: " + edgesText(edges));
    }
    {
        OwnerVoice voice;
        Edges ignored;
        feedFrames(voice, ignored, 0.05f, 0.0f, 0.05f, 8);
        feedFrames(voice, ignored, 0.0f, 0.0f, 0.05f, 3);
        const bool wasOpen = voice.speaking;
        const auto closed = voice.close();
        const bool closedOnce = !voice.close().has_value();
        expect(wasOpen && closed == Edge{false, 7} && closedOnce, "close() ends an open turn once");
    }

    if (failed.empty()) return true;
    std::string line = "FAIL owner voice: ";
    for (size_t i = 0; i < failed.size(); ++i) line += (i > 0 ? " | " : "") + failed[i];
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
    return false;
}

}  // namespace norvex
