// A three-hour meeting streamed into the live model: 3000 turns, 500 cards and 20 displays arrive as
// a snapshot and numbered patches. Prints one figure per line: microseconds per patch as the
// transcript grows, and to read each view after the last patch.
#include "site/SessionModel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

using namespace norvex;

namespace {

constexpr int turnCount = 3000;
constexpr int cardCount = 500;
constexpr int displayCount = 20;
constexpr int readRepeats = 20;

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

std::string speaker(int i)
{
    return std::string("Speaker ") + char('A' + i % 6);
}

Json::Value turn(int t)
{
    return {{"t", t},
            {"speaker", speaker(t)},
            {"start", t * 3600},
            {"text", "Turn " + std::to_string(t) + ": the east berth is 7.2 metres at low tide, so we should ask."}};
}

Json::Value card(int i)
{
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

Json::Value snapshot()
{
    Json::Value actions = Json::Value::array();
    for (int i = 0; i < 40; ++i)
        actions.push_back({{"owner", speaker(i)}, {"action", "Follow up " + std::to_string(i)}, {"due", "Friday"}});
    Json::Value sections = Json::Value::array();
    for (const char* id : {"summary", "open", "topics", "risks"})
        sections.push_back({{"id", id}, {"items", {{{"text", "A line about the berth depth and the ferry."}}}}});
    Json::Value aliases = Json::Value::object();
    for (int i = 0; i < 6; ++i) aliases[speaker(i)] = "Person " + std::to_string(i);
    return {{"turns", Json::Value::array()},
            {"research", Json::Value::array()},
            {"displays", Json::Value::object()},
            {"actions", actions},
            {"report", {{"title", "Ferry timetable"}, {"sections", sections}}},
            {"aliases", aliases},
            {"busy", {{"research", {{"since", "2026-10-15T10:00:00Z"}}}}}};
}

Json::Value displaysUpTo(int count, int rev)
{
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
std::string patchAfterTurn(int t, std::int64_t seq)
{
    Json::Value append = {{"turns", {{"from", t - 1}, {"items", {turn(t)}}}}};
    if (t % (turnCount / cardCount) == 0) {
        const int index = t / (turnCount / cardCount) - 1;
        append["research"] = {{"from", index}, {"items", {card(index)}}};
    }
    Json::Value set = Json::Value::object();
    if (t % (turnCount / displayCount) == 0) set["displays"] = displaysUpTo(t / (turnCount / displayCount), t);
    return Json::compact({{"patchSeq", seq}, {"set", set}, {"append", append}});
}

void report(const char* name, double value)
{
    std::printf("%s %.1f\n", name, value);
}

void timeReading(const char* name, const std::function<std::size_t()>& read)
{
    std::size_t sink = 0;
    const auto start = Clock::now();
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
        const auto start = Clock::now();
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
    return 0;
}
