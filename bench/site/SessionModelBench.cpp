// A three-hour meeting streamed into the live model: 3000 turns, 500 cards and 20 displays arrive as
// a snapshot and numbered patches. Prints one figure per line: microseconds per patch as the
// transcript grows, to read each view after the last patch, and to parse the snapshot the site would
// send of the whole meeting.
#include "ThreeHourMeeting.h"
#include "site/SessionModel.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace norvex;
using namespace norvex::bench;

namespace {

constexpr int readRepeats = 20;

void timeReading(const char* name, const std::function<std::size_t()>& read)
{
    std::size_t sink = 0;
    const auto start = BenchClock::now();
    for (int i = 0; i < readRepeats; ++i) sink += read();
    report(name, microsecondsSince(start) / readRepeats);
    if (sink == 0) std::printf("# %s read nothing\n", name);
}

}  // namespace

int main()
{
    SessionModel model;
    model.apply("", Json::compact(snapshot()));
    model.apply("sync", R"({"patchSeq":0})");

    // Patches are prepared first so that only applying them is timed.
    std::vector<std::string> patches;
    for (int t = 1; t <= turnCount; ++t) patches.push_back(patchAfterTurn(t, t));

    double bucketMicros = 0;
    std::vector<double> lastQuarter;
    for (int t = 1; t <= turnCount; ++t) {
        const auto start = BenchClock::now();
        model.apply("patch", patches[t - 1]);
        const double micros = microsecondsSince(start);
        bucketMicros += micros;
        if (t > turnCount - 750) lastQuarter.push_back(micros);
        if (t % 750 == 0) {
            const std::string name = "patch_us_mean_turns_" + std::to_string(t - 749) + "_to_" + std::to_string(t);
            report(name.c_str(), bucketMicros / 750);
            bucketMicros = 0;
        }
    }
    std::sort(lastQuarter.begin(), lastQuarter.end());
    report("patch_us_p99_last_750", lastQuarter[lastQuarter.size() * 99 / 100]);
    report("patch_us_worst_last_750", lastQuarter.back());
    if (model.needsResync || model.turnMap.size() != turnCount) std::printf("# the stream did not apply cleanly\n");

    timeReading("read_turns_us", [&] { return model.turns().size(); });
    timeReading("read_cards_us", [&] { return model.cards().size(); });
    timeReading("read_displays_us", [&] { return model.displays().size(); });
    timeReading("read_summary_us", [&] { return model.summary().sections.size(); });
    timeReading("read_busy_and_aliases_us", [&] { return model.busy().size() + model.aliases().size(); });

    const std::string wholeMeeting = Json::compact(model.snapshot);
    report("whole_meeting_snapshot_kib", static_cast<double>(wholeMeeting.size()) / 1024);
    timeReading("parse_whole_meeting_snapshot_us", [&] { return Json::parse(wholeMeeting) ? wholeMeeting.size() : 0; });
    return 0;
}
