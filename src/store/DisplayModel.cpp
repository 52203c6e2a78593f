/*
 * Keeps the wanted revision of an agent display, fetches revision files over HTTP, caches decoded
 * documents by revision and shows one with speaker aliases applied. follow, setOpen and go all end
 * in load, which serves from the cache or fetches. A generation counter lets only the latest load
 * show or fail. raw_ keeps the unaliased document so that new aliases apply without a refetch.
 */
#include "store/DisplayModel.h"

#include "site/MeetingInfo.h"
#include "site/PlainGet.h"
#include "util/ProcessConstants.h"

#include <QPointer>

namespace norvex {

namespace {

Display aliasedDocument(const Display& document, const AliasMap& aliases)
{
    const Aliaser alias(aliases);
    return document.aliased([&](const std::string& text) { return alias(text); });
}

}  // namespace

DisplayModel::DisplayModel(DisplayMeta meta, std::string site, std::string token, std::shared_ptr<HttpClient> http,
                           std::shared_ptr<Scheduler> main)
    : meta_(std::move(meta)),
      rev_(meta_.rev),
      site_(std::move(site)),
      token_(std::move(token)),
      http_(std::move(http)),
      main_(std::move(main))
{
}

// Seeding the cache lets `rev` show without HTTP; any other revision fails, since a demo has no
// client.
std::shared_ptr<DisplayModel> DisplayModel::demo(Display display, const std::string& agent, const std::string& id,
                                                 std::int64_t rev)
{
    DisplayMeta meta{id, agent, display.title, rev, display.at, display.turn};
    auto model = std::make_shared<DisplayModel>(std::move(meta), "", "", nullptr, nullptr);
    model->rev_ = rev;
    model->cache_.emplace(rev, display);
    model->display_ = std::move(display);
    return model;
}

void DisplayModel::setAliases(const AliasMap& aliases)
{
    // Equal maps change nothing. Before any document is shown, the map is only stored.
    if (aliases == aliasMap_) return;
    aliasMap_ = aliases;
    if (raw_) update(display_, std::optional<Display>(aliasedDocument(*raw_, aliasMap_)));
}

void DisplayModel::follow(const DisplayMeta& meta)
{
    // The window follows a new revision only while it is open and showing the latest. For example,
    // with rev 3 of 3 shown, meta rev 4 loads 4 and reports it seen; while the person views 2, it
    // stays on 2.
    if (meta == meta_) return;
    const std::int64_t latest = meta_.rev;
    update(meta_, meta);
    if (rev_ != latest || !open_) return;
    update(rev_, meta.rev);
    load(meta.rev);
    onSeen(meta.rev);
}

void DisplayModel::setOpen(bool open)
{
    open_ = open;
    if (!open) return;
    // onSeen is reported only when the wanted revision is the latest.
    if (rev_ == meta_.rev) onSeen(meta_.rev);
    // Reloads unless the wanted revision is already displayed, which also retries after a failure.
    if (display_ && displayRev_ == rev_) return;
    load(rev_);
}

void DisplayModel::go(std::int64_t rev)
{
    // Out-of-range revisions, including any revision when meta rev is 0, are ignored.
    if (rev < 1 || rev > meta_.rev) return;
    update(rev_, rev);
    load(rev);
    if (rev == meta_.rev) onSeen(rev);
}

void DisplayModel::load(std::int64_t rev)
{
    if (const auto cached = cache_.find(rev); cached != cache_.end()) {
        // Bumping the generation on a cache hit keeps a slower fetch for another revision from
        // replacing this one.
        ++generation_;
        show(cached->second, rev);
        return;
    }
    const auto address = fileURL(rev);
    if (!address || !http_ || !main_) {
        update(failed_, true);
        return;
    }
    const std::uint64_t generation = ++generation_;
    // The QPointer drops an answer that arrives after the model is destroyed.
    QPointer<DisplayModel> self(this);
    const bool sent = plainGet(*http_, address->toString(QUrl::FullyEncoded).toStdString(), kFetchTimeout, main_,
                               [self, rev, generation](const HttpResult& answer) {
                                   if (self) self->fetched(rev, generation, answer);
                               });
    if (!sent) update(failed_, true);
}

void DisplayModel::fetched(std::int64_t rev, std::uint64_t generation, const HttpResult& answer)
{
    const auto* response = std::get_if<HttpResponse>(&answer);
    std::optional<Display> document;
    // A non-200 status, a transport failure or an undecodable body leaves `document` empty.
    if (response && response->status == 200) document = Display::decode(response->body);
    // A superseded answer still fills the cache; only the latest load shows or fails.
    if (document) cache_[rev] = *document;
    if (generation != generation_) return;
    if (document)
        show(*document, rev);
    else
        update(failed_, true);
}

void DisplayModel::show(const Display& document, std::int64_t rev)
{
    raw_ = document;
    update(display_, std::optional<Display>(aliasedDocument(document, aliasMap_)));
    // displayRev_ records which revision is on screen, so setOpen can tell whether a reload is
    // needed.
    displayRev_ = rev;
    update(failed_, false);
}

std::optional<QUrl> DisplayModel::fileURL(std::int64_t rev) const
{
    return Display::fileURL(site_, token_, meta_.id, rev, ORIGINS);
}

// Uses the wanted revision, which differs from the displayed one while a load is pending.
std::optional<QUrl> DisplayModel::folder() const
{
    const auto address = fileURL(rev_);
    if (!address) return std::nullopt;
    return address->adjusted(QUrl::RemoveFilename);
}

std::string DisplayModel::updated() const
{
    return updated(QLocale(), QTimeZone::systemTimeZone());
}

std::string DisplayModel::updated(const QLocale& locale, const QTimeZone& zone) const
{
    // Each part is left out on its own: an unparsable "at" or a turn below 1. With only the turn,
    // the result reads "turn 12".
    if (!display_) return "";
    std::vector<std::string> parts;
    const Json::Value at = display_->at;
    if (const auto time = parseInternetDate(&at))
        parts.push_back("updated " +
                        locale.toString(time->toTimeZone(zone).time(), QLocale::ShortFormat).toStdString());
    if (display_->turn >= 1) parts.push_back("turn " + std::to_string(display_->turn));
    std::string line;
    for (const std::string& part : parts) line += (line.empty() ? "" : " \u00b7 ") + part;
    return line;
}

}  // namespace norvex
