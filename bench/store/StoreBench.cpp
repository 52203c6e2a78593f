// The session store replays a three-hour meeting through take(): a partial line before each of 3000
// turns, 500 cards and 20 displays. Prints one figure per line: microseconds per event (the mean of
// each 750 events, the 99th percentile and the worst), the ratio of the last 750 to the first 750,
// what re-reading every view would cost at the end, and translation passes over the 3000 turns.
#include "ThreeHourMeeting.h"
#include "assistant/SiteFixture.h"
#include "site/LiveViews.h"
#include "store/SessionStore.h"
#include "support/FakeEventStreamClient.h"
#include "support/TestEnvironment.h"
#include "util/Utf8.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

using namespace norvex;
using namespace norvex::bench;

namespace {

constexpr int bucket = 750;
constexpr int repeats = 20;
constexpr int replays = 5;

struct Bench : test::SiteFixture {
    std::shared_ptr<SessionStore> store = SessionStore::create(
        StoreServices{main, connection, std::make_shared<test::FakeEventStreamClient>(),
                      std::make_shared<test::FakeDefaults>(), std::make_shared<test::FakeClipboard>(),
                      [](const QUrl&) {}, std::make_shared<test::FakeImageFileChooser>(), [] { return false; }},
        SessionInfo{QUrl(QString::fromStdString(site("/r/") + kToken)), ORIGINS[0], kToken, std::nullopt, true, {}},
        std::nullopt);
};

// Microseconds of each event of one replay.
std::vector<double> replayMeeting(const std::vector<std::pair<std::string, std::string>>& events,
                                  double* fullRereadMicros)
{
    Bench bench;
    bench.store->take("", Json::compact(snapshot()));
    bench.store->take("sync", R"({"patchSeq":0})");
    std::vector<double> micros;
    micros.reserve(events.size());
    for (const auto& [name, data] : events) {
        const auto start = BenchClock::now();
        bench.store->take(name, data);
        micros.push_back(microsecondsSince(start));
    }
    if (bench.store->turns().size() != turnCount + 1 || bench.store->cards().size() != cardCount)
        std::printf("# the meeting did not replay cleanly\n");

    // For comparison: every view read afresh, as each event cost before the changes were counted.
    LiveViews views;
    const auto start = BenchClock::now();
    views.update(bench.store->model());
    *fullRereadMicros = microsecondsSince(start);
    return micros;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double mean(std::vector<double>::const_iterator first, std::vector<double>::const_iterator last)
{
    return std::accumulate(first, last, 0.0) / static_cast<double>(last - first);
}

// Each figure is the median over several replays, since other work on the machine disturbs single runs.
void timeMeeting()
{
    // Events are prepared first so that only taking them is timed.
    std::vector<std::pair<std::string, std::string>> events;
    for (int t = 1; t <= turnCount; ++t) {
        events.emplace_back("partial", partialBeforeTurn(t));
        events.emplace_back("patch", patchAfterTurn(t, t));
    }
    std::vector<std::vector<double>> runs;
    std::vector<double> rereads(replays);
    for (int run = 0; run < replays; ++run) runs.push_back(replayMeeting(events, &rereads[run]));

    auto figure = [&](const std::string& name, auto measure) {
        std::vector<double> values;
        for (const std::vector<double>& micros : runs) values.push_back(measure(micros));
        report(name.c_str(), median(values));
    };
    for (std::size_t first = 0; first < events.size(); first += bucket)
        figure("event_us_mean_events_" + std::to_string(first + 1) + "_to_" + std::to_string(first + bucket),
               [&](const std::vector<double>& micros) {
                   return mean(micros.begin() + first, micros.begin() + first + bucket);
               });
    figure("event_us_mean_all", [](const std::vector<double>& micros) { return mean(micros.begin(), micros.end()); });
    figure("event_us_p99_all", [](const std::vector<double>& micros) {
        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() * 99 / 100];
    });
    figure("event_us_worst_all",
           [](const std::vector<double>& micros) { return *std::max_element(micros.begin(), micros.end()); });
    figure("last_750_over_first_750", [](const std::vector<double>& micros) {
        return mean(micros.end() - bucket, micros.end()) / mean(micros.begin(), micros.begin() + bucket);
    });
    report("full_reread_us_at_end", median(rereads));
}

std::string translatedAll(int from, int to)
{
    Json::Value translations = Json::Value::object();
    for (int t = from; t <= to; ++t) translations[std::to_string(t)] = "Zug " + std::to_string(t);
    return Json::compact({{"translations", translations}});
}

void timeTranslation()
{
    Bench bench;
    const std::string path = bench.site("/api/runs/") + Bench::kToken + "/translate";
    bench.http->reply("GET", path, 200, R"({"default":"de","languages":[{"code":"de","name":"German"}]})");
    bench.http->reply("POST", path, 200, translatedAll(1, turnCount));
    bench.store->start();
    bench.settle();
    for (int t = 1; t <= turnCount; ++t) bench.store->take("turn", Json::compact(turn(t)));

    // One pass asks for all 3000 turns and reads the answer.
    auto pass = [&] {
        const auto start = BenchClock::now();
        bench.time->advance(Millis(300));
        return microsecondsSince(start);
    };
    report("translation_pass_us_3000_turns_asked", pass());
    // Of which reading the site's answer of 3000 translations takes this much.
    const std::string answer = translatedAll(1, turnCount);
    const auto parsing = BenchClock::now();
    const auto parsed = Json::parse(validUtf8(answer));
    report("translation_answer_parse_us_3000_turns", microsecondsSince(parsing));
    if (!parsed) std::printf("# the answer did not parse\n");
    if (bench.store->translations().size() != turnCount) std::printf("# the first pass did not translate all\n");

    // During the meeting: one new turn among 3000 translated ones.
    double oneNew = 0;
    for (int i = 1; i <= repeats; ++i) {
        const int t = turnCount + i;
        bench.http->replyFromNow("POST", path, HttpResponse{200, translatedAll(t, t)});
        bench.store->take("turn", Json::compact(turn(t)));
        oneNew += pass();
    }
    report("translation_pass_us_one_new_turn", oneNew / repeats);

    // Nothing due: the pass only finds that out.
    double nothing = 0;
    for (int i = 0; i < repeats; ++i) {
        bench.store->chooseTranslate("de");
        nothing += pass();
    }
    report("translation_pass_us_nothing_due", nothing / repeats);
    bench.store->close();
}

}  // namespace

int main(int argc, char** argv)
{
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    QCoreApplication application(argc, argv);
    setProcessConstants({});
    timeMeeting();
    timeTranslation();
    return 0;
}
