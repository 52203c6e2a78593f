// Arbitrary bytes through the event-stream parser into the live model and the display decoder:
// nothing may crash, and the model's promises must hold whatever arrives.
#include "site/Display.h"
#include "site/LiveViews.h"
#include "site/SSEParser.h"
#include "site/SessionModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace norvex;

namespace {

void require(bool condition)
{
    if (!condition) std::abort();
}

void readEveryView(const SessionModel& model)
{
    const auto rows = model.turns();
    std::int64_t expectedPartialId = -1;
    for (const TurnRow& row : rows) {
        if (!row.partial) continue;
        require(row.id == expectedPartialId--);
        require(!row.text.empty());
    }
    for (const DisplayMeta& display : model.displays()) require(display.rev > 0);
    (void)model.cards();
    (void)model.busy();
    (void)model.summary();
}

// The copies kept current change by change must equal what a full reading gives.
void checkLiveViews(LiveViews& views, const SessionModel& model)
{
    views.update(model);
    require(views.turns() == model.turns());
    require(views.cards() == model.cards());
    require(views.summary() == model.summary());
    require(views.displays() == model.displays());
    require(views.busy() == model.busy());
    require(views.aliases() == model.aliases());
}

void decodeDisplay(std::string_view bytes, const AliasMap& aliases)
{
    const auto display = Display::decode(bytes);
    if (!display) return;
    require(display->blocks.size() <= 8);
    const Aliaser alias(aliases);
    (void)display->aliased([&](const std::string& text) { return alias(text); });
}

void checkImageAddress(std::string_view name)
{
    static const QUrl folder(QStringLiteral("https://site.example/r/t/displays/L1/"));
    const auto address = Display::imageURL(std::string(name), folder);
    if (!address) return;
    require(address->host() == folder.host());
    require(address->path(QUrl::FullyEncoded).startsWith(folder.path()) &&
            address->path(QUrl::FullyEncoded).count(QLatin1Char('/')) == folder.path().count(QLatin1Char('/')));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0) return 0;
    // The first byte picks the slice length, so events also arrive cut at odd places.
    const std::size_t slice = 1 + bytes[0] % 64;
    const std::string_view stream(reinterpret_cast<const char*>(bytes) + 1, size - 1);

    SessionModel model;
    LiveViews views;
    SSEParser parser;
    for (std::size_t offset = 0; offset < stream.size(); offset += slice) {
        for (const auto& event : parser.feed(stream.substr(offset, slice))) {
            const bool wasFinished = model.finished;
            model.apply(event.event, event.data);
            require(!wasFinished || model.finished);
            readEveryView(model);
            checkLiveViews(views, model);
            decodeDisplay(event.data, model.aliases());
            checkImageAddress(event.data);
        }
    }

    // The raw bytes, invalid UTF-8 and all, as the data of every kind of event.
    SessionModel raw;
    for (const char* name : {"", "message", "sync", "patch", "turn", "partial", "status"}) raw.apply(name, stream);
    readEveryView(raw);
    decodeDisplay(stream, {});
    return 0;
}
