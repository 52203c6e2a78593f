#include "site/SpeakerAliases.h"

#include "site/SessionModel.h"

#include <QRegularExpressionMatchIterator>
#include <QStringList>

#include <algorithm>

namespace norvex {

namespace {

constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;

const char* const groupPatternText =
    R"(\bSpeakers? ([A-Z0-9]{1,2})((?:(?:\s*,\s*|\s*&\s*|\s*/\s*|\s+and\s+|\s+or\s+)[A-Z0-9]{1,2}\b(?! ·))+))";
const char* const idPatternText = R"([A-Z0-9]{1,2}\b)";

}  // namespace

AliasMap readAliases(const Json::Value& snapshot)
{
    const Json::Value* aliases = Json::at(snapshot, "aliases");
    if (!aliases || !aliases->is_object()) return {};
    AliasMap map;
    for (const auto& [key, value] : aliases->items()) {
        if (!value.is_string()) return {};
        map.emplace(key, value.get_ref<const std::string&>());
    }
    return map;
}

AliasMap SessionModel::aliases() const
{
    return readAliases(snapshot);
}

Aliaser::Aliaser(const AliasMap& aliases)
{
    for (const auto& [key, name] : aliases) {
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
    if (!groupPattern_.isValid()) return text;
    QString out;
    qsizetype copied = 0;
    for (auto matches = groupPattern_.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        const QString rest = match.captured(2);
        QStringList ids{match.captured(1)};
        std::vector<QRegularExpressionMatch> restIds;
        for (auto idMatches = idPattern_.globalMatch(rest); idMatches.hasNext();) {
            restIds.push_back(idMatches.next());
            ids << restIds.back().captured(0);
        }
        const bool allKnown = std::all_of(ids.begin(), ids.end(), [&](const QString& id) {
            return names_.contains(QStringLiteral("Speaker ") + id);
        });
        if (!allKnown) continue;
        out += text.mid(copied, match.capturedStart(0) - copied);
        out += names_.at(QStringLiteral("Speaker ") + ids.front());
        qsizetype restCopied = 0;
        for (const auto& idMatch : restIds) {
            out += rest.mid(restCopied, idMatch.capturedStart(0) - restCopied);
            out += names_.at(QStringLiteral("Speaker ") + idMatch.captured(0));
            restCopied = idMatch.capturedEnd(0);
        }
        out += rest.mid(restCopied);
        copied = match.capturedEnd(0);
    }
    out += text.mid(copied);
    return out;
}

QString Aliaser::replaceKeys(const QString& text) const
{
    if (!keyPattern_.isValid()) return text;
    QString out;
    qsizetype copied = 0;
    for (auto matches = keyPattern_.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        out += text.mid(copied, match.capturedStart(0) - copied);
        out += match.captured(1);
        const auto name = names_.find(match.captured(2));
        out += name != names_.end() ? name->second : match.captured(2);
        copied = match.capturedEnd(0);
    }
    out += text.mid(copied);
    return out;
}

std::string aliasText(const std::string& text, const AliasMap& aliases)
{
    return Aliaser(aliases)(text);
}

}  // namespace norvex
