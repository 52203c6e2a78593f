/*
 * Decides frame by frame whether the microphone carries the owner's voice, by comparing its level
 * with a decaying envelope of the call level, and debounces that decision into turn start and stop
 * edges. feed() must take frames in order, since totals.frames doubles as the next frame's index.
 * close() ends a turn left open, and clearTurn() resets only the per-turn state.
 */
#include "audio/OwnerVoice.h"

#include "audio/AudioLevel.h"
#include "audio/FrameDuration.h"
#include "util/NumberFormat.h"

#include <algorithm>

namespace norvex {

namespace {

constexpr float kSpeechLevel = 0.012f;
constexpr float kEnvelopeDecay = 0.7f;
constexpr float kMinCallFactor = 1.5f;
constexpr std::int64_t kFramesToStart = 2;
constexpr std::int64_t kFramesToStop = 6;

std::string seconds(std::int64_t frames)
{
    return formatFixed(static_cast<double>(frames) * kFrameSeconds, 1) + " s";
}

}  // namespace

std::optional<OwnerVoice::Edge> OwnerVoice::feed(float mic, float call, float coupling)
{
    env = std::max(call, kEnvelopeDecay * env);
    bool voiced = false;
    if (env < kAudibleLevel) {
        voiced = mic >= kSpeechLevel;
    } else if (mic >= kSpeechLevel) {
        // With coupling 0.05 the factor is max(0.2, 1.5) = 1.5, so under a call envelope of 0.06
        // the mic needs at least 0.09 to count as voiced.
        voiced = mic >= std::max(4.0f * coupling, kMinCallFactor) * env;
        if (!voiced) ++totals.withheld;
    }

    const std::int64_t index = totals.frames++;
    if (speaking) {
        if (voiced) {
            gap = 0;
            return std::nullopt;
        }
        if (++gap < kFramesToStop) return std::nullopt;
        // Six unvoiced frames in a row end the turn, dated back to the last voiced frame: if
        // frames 0–9 are voiced and silence follows, the stop comes at index 15 and names frame 9.
        return endTurn(index - gap);
    }
    if (!voiced) {
        totals.blips += run;
        run = 0;
        return std::nullopt;
    }
    // Two voiced frames in a row start a turn; a lone voiced frame is counted as a blip once the
    // next unvoiced frame arrives.
    if (++run < kFramesToStart) return std::nullopt;
    speaking = true;
    gap = 0;
    startFrame = index - run + 1;
    run = 0;
    return Edge{true, startFrame};
}

std::optional<OwnerVoice::Edge> OwnerVoice::close()
{
    if (!speaking) return std::nullopt;
    return endTurn(totals.frames - 1 - gap);
}

void OwnerVoice::clearTurn()
{
    speaking = false;
    env = 0.0f;
    run = 0;
    gap = 0;
}

OwnerVoice::Edge OwnerVoice::endTurn(std::int64_t lastVoicedFrame)
{
    speaking = false;
    run = 0;
    gap = 0;
    totals.credited += lastVoicedFrame - startFrame + 1;
    ++totals.turns;
    return Edge{false, lastVoicedFrame};
}

std::string OwnerVoice::Totals::summary() const
{
    return "owner voice: " + seconds(credited) + " credited in " + formatInt(turns) + " turn(s) of " + seconds(frames) +
           "; " + seconds(withheld) +
           " withheld (mic at speech level but the call as loud or louder: bleed or overlap); " + seconds(blips) +
           " of blips under 160 ms";
}

}  // namespace norvex
