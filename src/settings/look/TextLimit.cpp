#include "settings/look/TextLimit.h"

#include "util/Graphemes.h"

#include <algorithm>

namespace norvex {

namespace {

std::int64_t characters(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return graphemeCount(std::string_view(bytes.constData(), size_t(bytes.size())));
}

}  // namespace

LimitedEdit limitEdit(const QString& before, const QString& after, int cursor, std::int64_t limit)
{
    if (limit < 0 || characters(after) <= limit) return {after, cursor, false};
    if (cursor > after.size()) cursor = int(after.size());

    // What the edit inserted: the part of `after` between what it shares with `before` at both
    // ends. The insertion ends at the cursor, which settles where a repeated letter went.
    const qsizetype most = std::min(before.size(), after.size());
    qsizetype suffix = 0;
    const qsizetype suffixMost = cursor >= 0 ? std::min(most, after.size() - cursor) : most;
    while (suffix < suffixMost && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
    qsizetype prefix = 0;
    while (prefix < most - suffix && before[prefix] == after[prefix]) ++prefix;
    const QString head = after.left(prefix);
    const QString tail = after.right(suffix);
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);

    const std::int64_t room = limit - characters(head + tail);
    if (room < 0) {
        // The text was over the limit before the edit (the limit fell): cut its end, as a text set
        // from elsewhere is cut.
        const QByteArray bytes = after.toUtf8();
        const QString cut = QString::fromStdString(
            firstGraphemes(std::string_view(bytes.constData(), size_t(bytes.size())), int(limit)));
        return {cut, int(std::min<qsizetype>(cursor, cut.size())), true};
    }
    const QByteArray insertedBytes = inserted.toUtf8();
    const std::string_view insertedView(insertedBytes.constData(), size_t(insertedBytes.size()));
    // A kept piece can join the character before it, so count the joined text, shortening as needed.
    for (std::int64_t keep = std::min<std::int64_t>(room, characters(inserted)); keep >= 0; --keep) {
        const QString kept = QString::fromStdString(firstGraphemes(insertedView, int(keep)));
        const QString text = head + kept + tail;
        if (characters(text) <= limit) return {text, int(head.size() + kept.size()), text != after};
    }
    return {before, int(std::min<qsizetype>(prefix, before.size())), true};
}

std::optional<std::string> cutToLimit(const std::string& text, std::int64_t limit)
{
    if (limit < 0 || graphemeCount(text) <= limit) return std::nullopt;
    return firstGraphemes(text, int(limit));
}

}  // namespace norvex
