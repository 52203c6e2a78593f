/*
 * Tracks how long a microphone's step peaks have stayed below 1e-6 and reports only changes
 * between silent and sounding. `reportsText` prints the collected reports for the self-check's
 * failure line.
 */
#include "audio/MicSilenceGuard.h"

#include <cstdio>
#include <string>
#include <vector>

namespace norvex {

namespace {

constexpr float kSilentPeak = 1e-6f;
constexpr double kSilentSeconds = 30.0;

std::string reportsText(const std::vector<bool>& reports)
{
    std::string text = "[";
    for (size_t i = 0; i < reports.size(); ++i)
        text += std::string(i > 0 ? ", " : "") + (reports[i] ? "true" : "false");
    return text + "]";
}

}  // namespace

std::optional<bool> MicSilenceGuard::feed(float peak, double dtSeconds)
{
    std::optional<bool> state;
    // Below 1e-6 counts as silent, so near-zero values count as well as exact zeros.
    if (peak < kSilentPeak) {
        quiet += dtSeconds;
        if (quiet >= kSilentSeconds) {
            state = true;
        } else if (quiet == 0.0) {
            state = false;
        }
    } else {
        quiet = 0.0;
        state = false;
    }
    // Reports only changes: no decision, or the same state as the last report, gives none; a fresh
    // guard's first sound reports false because nothing was reported before.
    if (!state || state == silent) return std::nullopt;
    silent = state;
    return state;
}

bool MicSilenceGuard::selfCheck()
{
    // With 0.4 s steps, 72 steps make 28.8 s, short of 30; 77 make 30.8 s, past it.
    constexpr double kStep = 0.4;
    std::vector<bool> first;
    std::vector<bool> second;
    MicSilenceGuard guard;
    const auto steps = [&guard, &first](int count, float peak) {
        for (int i = 0; i < count; ++i) {
            if (auto report = guard.feed(peak, kStep)) first.push_back(*report);
        }
    };

    // Every step runs; the comparisons stop at the first that fails.
    steps(72, 0.0f);
    // The first sound after 72 silent steps reports false: no state was reported yet, and 28.8 s
    // never reached 30.
    steps(1, 0.5f);
    bool passed = first == std::vector<bool>{false};
    steps(72, 0.0f);
    // A second sound with 28.8 s of silence before it changes nothing, so no new report.
    steps(1, 0.5f);
    passed = passed && first == std::vector<bool>{false};
    steps(77, 0.0f);
    passed = passed && first == std::vector<bool>{false, true};
    // More silence after `true` was reported repeats nothing.
    steps(150, 0.0f);
    passed = passed && first == std::vector<bool>{false, true};
    steps(1, 0.5f);
    passed = passed && first == std::vector<bool>{false, true, false};

    MicSilenceGuard fresh;
    // A guard silent from its first step reports only `true` at 30 s, with no `false` before it.
    for (int i = 0; i < 80; ++i) {
        if (auto report = fresh.feed(0.0f, kStep)) second.push_back(*report);
    }
    passed = passed && second == std::vector<bool>{true};

    if (passed) return true;
    const std::string line = "FAIL mic silence guard: " + reportsText(first) + " " + reportsText(second) + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    return false;
}

}  // namespace norvex
