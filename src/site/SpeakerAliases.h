#pragma once

#include "util/Json.h"

#include <QRegularExpression>
#include <QString>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace norvex {

// Speaker label (or any other text) → the name to show instead.
using AliasMap = std::map<std::string, std::string>;

// The snapshot's "aliases" when it is an object of texts only; otherwise empty.
AliasMap readAliases(const Json::Value& snapshot);

// Replaces speaker labels and groups such as "Speakers A and C" by the names of `aliases`.
std::string aliasText(const std::string& text, const AliasMap& aliases);

// aliasText with the patterns compiled once, for readers that alias many texts with one map.
class Aliaser {
public:
    explicit Aliaser(const AliasMap& aliases);
    std::string operator()(const std::string& text) const;

private:
    QString replaceGroups(const QString& text) const;
    QString replaceKeys(const QString& text) const;

    std::vector<std::pair<QString, QString>> keysLongestFirst_;
    std::map<QString, QString> names_;
    QRegularExpression groupPattern_;
    QRegularExpression idPattern_;
    QRegularExpression keyPattern_;
};

}  // namespace norvex
