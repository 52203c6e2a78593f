/*
 * Builds the two addresses a display needs: the revision file on a listed site, and a picture
 * beside that file. Both reject any name that could add or climb a path segment before building
 * the text, then parse it in strict mode and give nothing if Qt finds it invalid.
 */
#include "site/Display.h"

#include <algorithm>

namespace norvex {

namespace {

// True when any of `parts` occurs anywhere in `text`; an empty list of parts gives false.
bool containsAny(std::string_view text, std::initializer_list<std::string_view> parts)
{
    return std::any_of(parts.begin(), parts.end(), [&](std::string_view part) { return text.find(part) != text.npos; });
}

}  // namespace

bool isPlainPathSegment(std::string_view text)
{
    // "." names the folder itself.
    return !text.empty() && text != "." && !containsAny(text, {"/", "..", "?", "#", "\\", "%"});
}

std::optional<QUrl> Display::fileURL(const std::string& site, const std::string& token, const std::string& lens,
                                     std::int64_t rev, const std::vector<std::string>& origins)
{
    std::string_view origin = site;
    if (origin.ends_with('/')) origin.remove_suffix(1);
    if (std::find(origins.begin(), origins.end(), origin) == origins.end()) return std::nullopt;
    // A revision of zero or below has no file; token t, lens l and rev 3 give origin +
    // "/r/t/displays/l/3.json".
    if (!isPlainPathSegment(token) || !isPlainPathSegment(lens) || rev <= 0) return std::nullopt;
    const std::string address =
        std::string(origin) + "/r/" + token + "/displays/" + lens + "/" + std::to_string(rev) + ".json";
    QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

std::optional<QUrl> Display::imageURL(const std::string& src, const QUrl& folder)
{
    // Unlike isPlainPathSegment, ":" is refused here and "%" is allowed, because the name is
    // percent-encoded below.
    if (src.empty() || containsAny(src, {"/", "..", "\\", ":", "?", "#"})) return std::nullopt;
    if (!folder.isValid()) return std::nullopt;
    QString base = folder.toString(QUrl::FullyEncoded);
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    // Encoded, so that a "%2e%2e" in the name stays a file name instead of becoming "..".
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(src)));
    QUrl url(base + name, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

}  // namespace norvex
