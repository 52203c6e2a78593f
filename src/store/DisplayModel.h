#pragma once

#include "assistant/ObservableModel.h"
#include "platform/net/HttpClient.h"
#include "site/Display.h"
#include "site/DisplayMeta.h"
#include "site/SpeakerAliases.h"
#include "util/Scheduler.h"

#include <QLocale>
#include <QTimeZone>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace norvex {

// The model of one agent display window: which revision is wanted, the revisions fetched so far,
// the shown one with the session's speaker names applied. Says `changed()` when `meta`, `rev`,
// `display`, `failed` or `removed` takes a new value. Main thread only.
class DisplayModel : public ObservableModel {
    Q_OBJECT
public:
    static constexpr Millis kFetchTimeout{60000};

    // A display of a live session; fetches revision files through `http`, answers on `main`.
    // Loads nothing until the window opens.
    DisplayModel(DisplayMeta meta, std::string site, std::string token, std::shared_ptr<HttpClient> http,
                 std::shared_ptr<Scheduler> main);

    // A built-in document shown under `rev`, without a site: nothing is ever fetched.
    static std::shared_ptr<DisplayModel> demo(Display display, const std::string& agent, const std::string& id,
                                              std::int64_t rev);

    const DisplayMeta& meta() const { return meta_; }
    std::int64_t rev() const { return rev_; }
    // The shown revision, aliases applied; nothing until a first revision was shown.
    const std::optional<Display>& display() const { return display_; }
    // The shown revision as the site sent it.
    const std::optional<Display>& raw() const { return raw_; }
    const AliasMap& aliasMap() const { return aliasMap_; }
    bool failed() const { return failed_; }
    bool removed() const { return removed_; }
    bool open() const { return open_; }
    const std::string& site() const { return site_; }
    const std::string& token() const { return token_; }
    const std::map<std::int64_t, Display>& cache() const { return cache_; }
    std::uint64_t generation() const { return generation_; }
    std::int64_t displayRev() const { return displayRev_; }

    // Told the revision, always the latest, that the person has just been shown.
    std::function<void(std::int64_t rev)> onSeen = [](std::int64_t) {};

    void setAliases(const AliasMap& aliases);
    // The display's current entry in the session; moves an open window that showed the latest.
    void follow(const DisplayMeta& meta);
    // The window opened or was brought forward (true), or closed (false).
    void setOpen(bool open);
    // Shows revision `rev` (1 … meta().rev); anything else does nothing.
    void go(std::int64_t rev);
    // The session store's word on whether the display's agent left the session.
    void setRemoved(bool removed) { update(removed_, removed); }

    // The folder of the shown revision's file, for the document's pictures.
    std::optional<QUrl> folder() const;
    // "updated 14:05 · turn 12" about the shown document, in the person's locale and zone.
    std::string updated() const;
    std::string updated(const QLocale& locale, const QTimeZone& zone) const;

private:
    void load(std::int64_t rev);
    void show(const Display& document, std::int64_t rev);
    void fetched(std::int64_t rev, std::uint64_t generation, const HttpResult& answer);
    std::optional<QUrl> fileURL(std::int64_t rev) const;

    DisplayMeta meta_;
    std::int64_t rev_ = 0;
    std::optional<Display> display_;
    std::optional<Display> raw_;
    AliasMap aliasMap_;
    bool failed_ = false;
    bool removed_ = false;
    std::string site_;
    std::string token_;
    bool open_ = false;
    std::map<std::int64_t, Display> cache_;
    std::uint64_t generation_ = 0;
    std::int64_t displayRev_ = 0;

    std::shared_ptr<HttpClient> http_;
    std::shared_ptr<Scheduler> main_;
};

}  // namespace norvex
