/*
 * Runs the built-in checks behind "--selfcheck". A scripted series of grids, each with a time in
 * seconds, is fed to one KeyScreenPicker and every checked offer is compared with whether it
 * should be kept. Then each component's own check runs, followed by three rules of
 * KeyScreenPicker::share. The outcome is printed as "ok" or "FAIL" and becomes the process's exit
 * status.
 */
#include "capture/SelfCheckRunner.h"

#include "audio/EchoGate.h"
#include "audio/JitterBuffer.h"
#include "audio/MicSilenceGuard.h"
#include "audio/OwnerVoice.h"
#include "audio/PreRollBuffer.h"
#include "audio/Resampler.h"
#include "capture/KeyScreens.h"
#include "capture/PageCrop.h"
#include "capture/VideoRecorder.h"
#include "site/SessionModel.h"
#include "store/records/RecordRuleChecks.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace norvex {

namespace {

Grid filled(std::uint8_t value)
{
    return Grid(KeyScreenPicker::kGridCells, value);
}

// The first `count` cells `head`, the rest `rest`.
Grid split(int count, std::uint8_t head, std::uint8_t rest)
{
    Grid grid = filled(rest);
    // count must not exceed kGridCells.
    std::fill(grid.begin(), grid.begin() + count, head);
    return grid;
}

}  // namespace

std::vector<PickerCase> pickerCases()
{
    std::vector<PickerCase> cases;
    auto add = [&](double at, Grid grid, bool kept, const std::string& failure) {
        cases.push_back(PickerCase{at, std::move(grid), kept, failure, true});
    };
    // Unchecked, this offer only gives the picker a first grid, so the identical grid at 4 s is
    // expected to be kept.
    cases.push_back(PickerCase{2, filled(40), false, "", false});
    add(4, filled(40), true, "FAIL: the first settled capture is kept");
    add(6, filled(40), false, "FAIL: the same screen is not kept again");
    // Offers at 8 to 18 s alternate the first 20 cells between 200 and 90 over a resting 40.
    for (int i = 0; i < 6; ++i) {
        add(8 + 2 * i, split(20, i % 2 == 0 ? 200 : 90, 40), false,
            "FAIL: talking heads over the same slide (3% of cells) are not a change");
    }
    add(20, filled(120), false, "FAIL: a new slide is not kept while it is still arriving");
    add(22, filled(120), true, "FAIL: a new slide is kept once it rests");
    add(24, filled(200), false, "FAIL: the next slide, arriving");
    add(26, filled(200), false, "FAIL: …resting, but inside the gap");
    add(28, filled(200), false, "FAIL: …still inside the gap");
    // The last keep was at 22 s, so the resting slide is refused at 26 and 28 s and expected at 30
    // s.
    add(30, filled(200), true, "FAIL: …kept when the gap has passed (8 s after the last kept one)");
    for (int i = 0; i < 6; ++i) {
        // v runs 0, 40, … 200, so both the first 170 cells and the rest change at every offer.
        const auto v = static_cast<std::uint8_t>(40 * i);
        add(32 + 2 * i, split(170, static_cast<std::uint8_t>(250 - v), v), false,
            "FAIL: a window that never rests is never kept");
    }
    add(44, filled(200), false, "FAIL: back to the slide: arriving");
    for (int i = 0; i < 5; ++i) {
        add(46 + 2 * i, split(60, 90, 200), false, "FAIL: a small change (10% of cells) is missed: the known ceiling");
    }
    add(56, split(20, 200, 60), false, "FAIL: a new slide with people on camera: arriving");
    add(58, split(20, 90, 60), true, "FAIL: …kept although a few cells keep moving");
    return cases;
}

std::vector<NamedCheck> componentChecks()
{
    return {
        {"key screens", &KeyScreens::selfCheck},
        {"video recorder", &VideoRecorder::selfCheck},
        {"session model", &SessionModel::selfCheck},
        {"store records", &storeRecordsSelfCheck},
        {"mic silence guard", &MicSilenceGuard::selfCheck},
        {"jitter buffer", &JitterBuffer::selfCheck},
        {"echo gate, voice agent", &EchoGate::agentCheck},
        {"resampler", &Resampler::selfCheck},
        {"owner voice", &OwnerVoice::selfCheck},
        {"page crop", &PageCrop::selfCheck},
        {"pre-roll", &PreRollBuffer::selfCheck},
    };
}

bool runSelfCheck(const std::vector<PickerCase>& cases, const std::vector<NamedCheck>& checks, std::ostream& out)
{
    KeyScreenPicker picker;
    int pickerFailures = 0;
    for (const PickerCase& step : cases) {
        const bool kept = picker.offer(step.grid, step.atSeconds);
        // Every mismatch is printed and counted; the loop never stops early.
        if (!step.checked || kept == step.kept) continue;
        ++pickerFailures;
        out << step.failure << '\n' << std::flush;
    }
    bool passed = true;
    for (const NamedCheck& check : checks) {
        // The first failing component stops the run; the components after it do not run.
        if (!check.run()) {
            passed = false;
            break;
        }
    }
    if (passed) {
        // The share of identical grids must be 0, of grids differing in every cell 1, and of grids
        // of different sizes 1; picker failures only count here, after every component passed.
        passed = pickerFailures == 0 && KeyScreenPicker::share(filled(1), filled(1)) == 0.0 &&
                 KeyScreenPicker::share(filled(1), filled(100)) == 1.0 &&
                 KeyScreenPicker::share(Grid{}, Grid{1}) == 1.0;
    }
    out << (passed ? "ok" : "FAIL") << '\n' << std::flush;
    return passed;
}

void KeyScreenPicker::selfCheck()
{
    const bool passed = runSelfCheck(pickerCases(), componentChecks(), std::cout);
    std::fflush(stdout);
    // The process ends here, with status 0 when all held and 1 otherwise.
    std::exit(passed ? 0 : 1);
}

}  // namespace norvex
