#include "util/ProcessConstants.h"

#include "util/Log.h"

#include <QUrl>

#include <algorithm>
#include <cstdlib>

namespace norvex {

double RATE = 0;
int FRAME = 0;
int BATCH = 0;
int CANCEL_WINDOW = 0;
std::vector<std::string> ORIGINS;
size_t START_ORIGINS = 0;

bool isHttpsOrigin(const std::string& text)
{
    static const std::string scheme = "https://";
    if (text.rfind(scheme, 0) != 0 || text.size() == scheme.size()) return false;
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (!url.userInfo().isEmpty() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment()) return false;
    if (url.port() == 0) return false;
    // Nothing may be lost or normalised away: the text must be exactly the origin it names.
    const QString host = url.host(QUrl::FullyEncoded);
    QString rebuilt = "https://" + (host.contains(':') ? "[" + host + "]" : host);
    if (url.port() != -1) rebuilt += ":" + QString::number(url.port());
    return rebuilt.toStdString() == text;
}

namespace {

// A refused entry as it may be logged: everything between the scheme and the last "@" may be a
// user name and password, and is left out.
std::string withoutUserInfo(const std::string& entry)
{
    const size_t at = entry.rfind('@');
    if (at == std::string::npos) return entry;
    const size_t scheme = entry.find("://");
    const size_t start = scheme != std::string::npos && scheme < at ? scheme + 3 : 0;
    return entry.substr(0, start) + entry.substr(at + 1);
}

}  // namespace

AssembledOrigins assembleOrigins(const OriginSources& sources, const std::function<void(const std::string&)>& logLine)
{
    std::vector<std::string> first;
    if (sources.environment) {
        const QStringList parts = QString::fromUtf8(sources.environment).split(',', Qt::SkipEmptyParts);
        for (const QString& part : parts) first.push_back(part.trimmed().toStdString());
    } else {
        first = sources.builtIn;
    }

    AssembledOrigins assembled;
    std::vector<std::string>& origins = assembled.origins;
    auto accept = [&](const std::string& candidate) {
        if (!isHttpsOrigin(candidate))
            logLine("origins: left out \"" + withoutUserInfo(candidate) + "\" (not an https origin)");
        else if (std::find(origins.begin(), origins.end(), candidate) == origins.end())
            origins.push_back(candidate);
    };
    for (const std::string& candidate : first) accept(candidate);
    // The environment's list is the whole list; the built-ins stand in only for a list with nothing usable.
    if (origins.empty()) {
        for (const std::string& builtIn : sources.builtIn) {
            if (std::find(origins.begin(), origins.end(), builtIn) == origins.end()) origins.push_back(builtIn);
        }
    }
    assembled.startCount = std::min<size_t>(origins.size(), 2);
    for (const std::string& candidate : sources.fromDefaults) accept(candidate);
    return assembled;
}

std::vector<std::string> builtInOrigins()
{
    return {NORVEX_ORIGIN_PRIMARY, NORVEX_ORIGIN_FALLBACK};
}

void setProcessConstants(const std::vector<std::string>& originsDefault)
{
    RATE = 24000.0;
    FRAME = 1920;
    BATCH = 1;
    CANCEL_WINDOW = 30;
    const AssembledOrigins assembled = assembleOrigins(
        {builtInOrigins(), std::getenv("NORVEX_ORIGINS"), originsDefault}, [](const std::string& line) { log(line); });
    ORIGINS = assembled.origins;
    START_ORIGINS = assembled.startCount;
}

}  // namespace norvex
