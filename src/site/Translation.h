#pragma once

#include "site/TurnRow.h"

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

// A stored translation of one transcript line.
struct Translated {
    std::string source;               // the line's text that was translated
    std::optional<std::string> text;  // none: the line is already in that language
    bool operator==(const Translated&) const = default;
};

struct TranslateKey {
    std::string lang;
    std::int64_t turn = 0;
    auto operator<=>(const TranslateKey&) const = default;
};

// A language the site offers for translation.
struct TranslateLanguage {
    std::string code;
    std::string name;
    std::string native;
    bool operator==(const TranslateLanguage&) const = default;
};

using Translations = std::map<TranslateKey, Translated>;

// The bookkeeping of transcript translation.
namespace Translation {

// Ids of the final, non-empty rows without a current translation into `lang`, in row order.
std::vector<std::int64_t> needing(const std::vector<TurnRow>& rows, const std::string& lang, const Translations& have);

// The stored translation to show for `row`; never a stale one.
std::optional<std::string> shown(const TurnRow& row, const std::string& lang, const Translations& have);

// The language in effect: the choice, else the site's default; "off" means none (empty).
std::string effective(const std::string& chosen, const std::optional<std::string>& serverDefault);

}  // namespace Translation
}  // namespace norvex
