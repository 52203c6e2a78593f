#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace norvex {

// A text field's edit held to a limit of characters as a person sees them.
struct LimitedEdit {
    QString text;
    int cursor = 0;  // in the text's code units
    bool changed = false;
};

// `after` is `before` as the person edited it, with the cursor at `cursor`. An edit that fits
// stands. One that would pass the limit keeps only the part of what it inserted that fits: typing
// into a full text changes nothing, a paste is cut to what fits, and the end of the text is never
// lost; the cursor stays behind what was kept. A limit below zero holds nothing back.
LimitedEdit limitEdit(const QString& before, const QString& after, int cursor, std::int64_t limit);

// `text` cut to its first `limit` characters when it is longer; nothing when it fits or the limit
// is below zero.
std::optional<std::string> cutToLimit(const std::string& text, std::int64_t limit);

}  // namespace norvex
