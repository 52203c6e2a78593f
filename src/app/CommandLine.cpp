/*
 * Reads the program's arguments, without the program name. chooseMode looks for each mode's flag
 * in a fixed order, and streamTestArgs, probeSeconds and isLoginLaunch take their values from the
 * same list. Numbers of seconds go through readSeconds, and an unreadable number falls back to a
 * default, so a bad value never stops a mode from running.
 */
#include "app/CommandLine.h"

#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace norvex {

namespace {

bool has(const std::vector<std::string>& args, const char* option)
{
    return std::find(args.begin(), args.end(), option) != args.end();
}

// A number of seconds in a whole decimal text, read without regard to the locale; nothing when it is
// not finite or its milliseconds do not fit a timer's count.
std::optional<double> readSeconds(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars ignores the user's locale, and ptr must reach the end of the text, so "5s" or "
    // 5" is refused.
    auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    // Half the largest long long keeps seconds * 1000, later cast to long long, well inside a
    // timer's count. For example, 1e16 seconds is 1e19 ms, which is over about 4.6e18 and is
    // refused.
    constexpr double kLongestMs = static_cast<double>(std::numeric_limits<long long>::max() / 2);
    if (std::fabs(value) * 1000 > kLongestMs) return std::nullopt;
    return value;
}

}  // namespace

std::optional<StreamTestArgs> streamTestArgs(const std::vector<std::string>& args)
{
    auto found = std::find(args.begin(), args.end(), "--stream-test");
    if (found == args.end()) return std::nullopt;
    const size_t k = static_cast<size_t>(found - args.begin());
    // With the flag at index k, index k+2 must exist, so "--stream-test url" alone yields nothing.
    if (k + 2 >= args.size()) return std::nullopt;
    StreamTestArgs parsed{args[k + 1], args[k + 2], 10};
    // An unreadable SECONDS falls back to 10 instead of rejecting the mode. Negative values pass
    // through unchanged.
    if (k + 3 < args.size()) parsed.seconds = readSeconds(args[k + 3]).value_or(10);
    return parsed;
}

std::optional<std::string> streamTestSite(const std::string& url)
{
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("https") || parsed.host().isEmpty()) return std::nullopt;
    QUrl origin;
    origin.setScheme(parsed.scheme());
    origin.setHost(parsed.host());
    if (parsed.port() != -1 && parsed.port() != 443) origin.setPort(parsed.port());
    return origin.toString(QUrl::FullyEncoded).toStdString();
}

bool isLoginLaunch(const std::vector<std::string>& args)
{
    return has(args, "--login-item");
}

double probeSeconds(const std::vector<std::string>& args)
{
    if (args.empty()) return 6;
    // Only the last argument is read. "--probe 3" gives 3, while "--probe" alone reads the flag
    // itself, fails, and gives 6.
    return readSeconds(args.back()).value_or(6);
}

Mode chooseMode(const std::vector<std::string>& args)
{
    if (has(args, "--selftest")) return Mode::SelfTest;
    if (has(args, "--selfcheck")) return Mode::SelfCheck;
    if (has(args, "--demo")) return Mode::Demo;
    // This counts only when URL and TOKEN follow the flag, so a bare "--stream-test" falls through
    // to Probe or Normal.
    if (streamTestArgs(args)) return Mode::StreamTest;
    if (has(args, "--probe")) return Mode::Probe;
    return Mode::Normal;
}

}  // namespace norvex
