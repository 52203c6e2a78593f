#include "site/Translation.h"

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
    for (const TurnRow& row : rows) {
        if (row.partial || row.id <= 0 || row.text.empty()) continue;
        const Translated* stored = storedFor(row, lang, have);
        if (!stored || stored->source != row.text) ids.push_back(row.id);
    }
    return ids;
}

std::optional<std::string> shown(const TurnRow& row, const std::string& lang, const Translations& have)
{
    if (row.partial || row.id <= 0) return std::nullopt;
    const Translated* stored = storedFor(row, lang, have);
    if (!stored || stored->source != row.text) return std::nullopt;
    return stored->text;
}

std::string effective(const std::string& chosen, const std::optional<std::string>& serverDefault)
{
    const std::string candidate = !chosen.empty() ? chosen : serverDefault.value_or("");
    return candidate == "off" ? std::string() : candidate;
}

}  // namespace norvex::Translation
