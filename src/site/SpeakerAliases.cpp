/*
 * Reads the snapshot's speaker aliases and rewrites speaker labels in text. An Aliaser builds its
 * patterns once from one map. It first replaces whole groups such as "Speakers A and C", and then
 * replaces single keys, longest key first. SessionModel::aliaser keeps one Aliaser and builds a
 * new one only when the map read from the snapshot differs from the cached map.
 */
#include "site/SpeakerAliases.h"

#include "site/SessionModel.h"

#include <QRegularExpressionMatchIterator>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace norvex {

namespace {

constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;

// A list of one- or two-character ids joined by commas, &, /, "and" or "or". The lookahead stops
// before an id followed by " ·", so a key like "Speaker C · part 2" goes to the key pass.
const char* const groupPatternText =
    R"(\bSpeakers? ([A-Z0-9]{1,2})((?:(?:\s*,\s*|\s*&\s*|\s*/\s*|\s+and\s+|\s+or\s+)[A-Z0-9]{1,2}\b(?! ·))+))";
const char* const idPatternText = R"([A-Z0-9]{1,2}\b)";

// Replaces every match, left to right, by what `replacement` gives; nothing keeps the match as it is.
template <typename Replacement>
QString replaceMatches(const QString& text, const QRegularExpression& pattern, Replacement replacement)
{
    if (!pattern.isValid()) return text;
    QString out;
    qsizetype copied = 0;
    for (auto matches = pattern.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        const std::optional<QString> replaced = replacement(match);
        // A declined match is skipped without moving copied, so its text is copied unchanged with
        // the next stretch.
        if (!replaced) continue;
        out += text.mid(copied, match.capturedStart(0) - copied);
        out += *replaced;
        copied = match.capturedEnd(0);
    }
    out += text.mid(copied);
    return out;
}

}  // namespace

AliasMap readAliases(const Json::Value& snapshot)
{
    const Json::Value* aliases = Json::at(snapshot, "aliases");
    if (!aliases || !aliases->is_object()) return {};
    AliasMap map;
    for (const auto& [key, value] : aliases->items()) {
        // A single value that is not a string makes the whole map empty.
        if (!value.is_string()) return {};
        map.emplace(key, value.get_ref<const std::string&>());
    }
    return map;
}

AliasMap SessionModel::aliases() const
{
    return readAliases(snapshot);
}

const Aliaser& SessionModel::aliaser() const
{
    AliasMap current = aliases();
    // The returned reference stays valid only until a call that finds different aliases, because
    // that call replaces the cached object.
    if (!aliaserCache_.aliaser || aliaserCache_.aliases != current) {
        aliaserCache_.aliaser = std::make_shared<const Aliaser>(current);
        aliaserCache_.aliases = std::move(current);
    }
    return *aliaserCache_.aliaser;
}

Aliaser::Aliaser(const AliasMap& aliases)
{
    for (const auto& [key, name] : aliases) {
        // An empty key would add an empty alternative to the key pattern.
        if (key.empty()) continue;
        const QString qKey = QString::fromStdString(key);
        const QString qName = QString::fromStdString(name);
        keysLongestFirst_.emplace_back(qKey, qName);
        names_.emplace(qKey, qName);
    }
    if (keysLongestFirst_.empty()) return;
    // Longer keys first, so "Speaker C · part 2" wins over its prefix "Speaker C".
    std::stable_sort(keysLongestFirst_.begin(), keysLongestFirst_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    QStringList escaped;
    for (const auto& entry : keysLongestFirst_) escaped << QRegularExpression::escape(entry.first);
    groupPattern_ = QRegularExpression(QString::fromUtf8(groupPatternText), unicode);
    idPattern_ = QRegularExpression(QString::fromUtf8(idPatternText), unicode);
    // Group 1 takes the start of the text or the character before the key and is written back. The
    // lookahead leaves the character after the key in place.
    keyPattern_ = QRegularExpression(
        QStringLiteral("(^|[^\\p{L}\\p{N}])(") + escaped.join(QLatin1Char('|')) + QStringLiteral(")(?![\\p{L}\\p{N}])"),
        unicode);
}

std::string Aliaser::operator()(const std::string& text) const
{
    if (keysLongestFirst_.empty() || text.empty()) return text;
    return replaceKeys(replaceGroups(QString::fromStdString(text))).toStdString();
}

QString Aliaser::replaceGroups(const QString& text) const
{
    return replaceMatches(text, groupPattern_, [&](const QRegularExpressionMatch& match) -> std::optional<QString> {
        QStringList ids{match.captured(1)};
        for (auto more = idPattern_.globalMatch(match.captured(2)); more.hasNext();) ids << more.next().captured(0);
        // The whole group or nothing: one unknown id leaves it for the key pass.
        for (const QString& id : ids) {
            if (!names_.contains(QStringLiteral("Speaker ") + id)) return std::nullopt;
        }
        const QString rest = replaceMatches(match.captured(2), idPattern_, [&](const QRegularExpressionMatch& id) {
            return std::optional<QString>(names_.at(QStringLiteral("Speaker ") + id.captured(0)));
        });
        // The first id's name is followed by the rest, with each id swapped for its name and the
        // separators kept: with B→X and C→Y, "Speaker B, C agreed" becomes "X, Y agreed".
        return names_.at(QStringLiteral("Speaker ") + ids.front()) + rest;
    });
}

QString Aliaser::replaceKeys(const QString& text) const
{
    return replaceMatches(text, keyPattern_, [&](const QRegularExpressionMatch& match) -> std::optional<QString> {
        const auto name = names_.find(match.captured(2));
        if (name == names_.end()) return std::nullopt;
        return match.captured(1) + name->second;
    });
}

std::string aliasText(const std::string& text, const AliasMap& aliases)
{
    // Builds and compiles a new Aliaser for every call.
    return Aliaser(aliases)(text);
}

}  // namespace norvex
