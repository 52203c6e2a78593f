/*
 * Decides which transcript rows still need a translation into a language and which stored
 * translation to show, keyed by language and then turn number in an ordered map. A stored entry
 * counts only while its source equals the row's current text, so an edited turn is requested again
 * and hidden until it is translated anew. effective chooses the language that is in effect.
 */
#include "site/Translation.h"

#include <limits>

namespace norvex::Translation {

namespace {

const Translated* storedFor(const TurnRow& row, const std::string& lang, const Translations& have)
{
    const auto found = have.find({lang, row.id});
    return found == have.end() ? nullptr : &found->second;
}

}  // namespace

std::vector<std::int64_t> needing(const std::vector<TurnRow>& rows, const std::string& lang, const Translations& have)
{
    std::vector<std::int64_t> ids;
    // Final rows come by number and so do a language's entries: both are walked together, and only
    // a row out of order is looked up afresh.
    auto entry = have.lower_bound(TranslateKey{lang, std::numeric_limits<std::int64_t>::min()});
    std::int64_t previous = 0;
    for (const TurnRow& row : rows) {
        // Partial lines, non-positive ids and empty texts never need translation.
        if (row.partial || row.id <= 0 || row.text.empty()) continue;
        const TranslateKey key{lang, row.id};
        // A row that goes back, such as 5 after 9, cannot reuse the forward cursor, so it is
        // looked up again.
        if (row.id < previous) {
            entry = have.lower_bound(key);
        } else {
            while (entry != have.end() && entry->first < key) ++entry;
        }
        previous = row.id;
        // An entry whose source differs from the row's text is stale, and the row is requested
        // again.
        const bool current = entry != have.end() && entry->first == key && entry->second.source == row.text;
        if (!current) ids.push_back(row.id);
    }
    return ids;
}

std::optional<std::string> shown(const TurnRow& row, const std::string& lang, const Translations& have)
{
    if (row.partial || row.id <= 0) return std::nullopt;
    const Translated* stored = storedFor(row, lang, have);
    if (!stored || stored->source != row.text) return std::nullopt;
    // A present entry whose text is empty yields no text, meaning the line needs none.
    return stored->text;
}

std::string effective(const std::string& chosen, const std::optional<std::string>& serverDefault)
{
    // For example, an empty choice with default "fr" gives "fr"; a choice of "off" gives none even
    // with a default; no choice and no default give "".
    const std::string candidate = !chosen.empty() ? chosen : serverDefault.value_or("");
    return candidate == "off" ? std::string() : candidate;
}

}  // namespace norvex::Translation
