/*
 * Reads the demo's command line by searching the whole argument list for each flag and option, so
 * their order and repetition don't matter and unknown arguments are ignored. The helpers turn
 * missing or bad values into defaults: no path, zero lines, no names.
 */
#include "app/windows/demo/DemoOptions.h"

#include <algorithm>
#include <charconv>

namespace norvex {

namespace {

bool has(const std::vector<std::string>& args, const char* flag)
{
    return std::find(args.begin(), args.end(), flag) != args.end();
}

std::optional<std::string> valueOf(const std::vector<std::string>& args, const char* option)
{
    const auto found = std::find(args.begin(), args.end(), option);
    // An absent option gives nothing, and so does an option that is the last argument.
    if (found == args.end() || found + 1 == args.end()) return std::nullopt;
    return *(found + 1);
}

// The file after "--shot": another option in its place is no path, so the option is not written
// to a file of its name.
std::optional<std::string> shotPath(const std::vector<std::string>& args)
{
    std::optional<std::string> path = valueOf(args, "--shot");
    // rfind at position 0 tests for the prefix: "--shot --dark" gives no path, and parse then
    // reports that through shotWithoutPath.
    if (path && path->rfind("--", 0) == 0) return std::nullopt;
    return path;
}

// The lines of a flood: a whole decimal number, nothing for any other text.
std::int64_t readLines(const std::optional<std::string>& text)
{
    if (!text) return 0;
    std::int64_t lines = 0;
    const char* end = text->data() + text->size();
    const auto result = std::from_chars(text->data(), end, lines);
    // Trailing text, a minus sign, overflow or an empty string all give 0: "12" → 12, "12x" → 0,
    // "-3" → 0.
    if (result.ec != std::errc() || result.ptr != end || lines < 0) return 0;
    return lines;
}

std::vector<std::string> names(const std::optional<std::string>& list)
{
    std::vector<std::string> parts;
    if (!list) return parts;
    std::size_t start = 0;
    // The "<=" lets the piece after the last comma be read, and npos is capped at size, which ends
    // the loop. Empty pieces are dropped, so "a,,b," gives {a, b} and "" gives nothing.
    while (start <= list->size()) {
        const std::size_t comma = std::min(list->find(',', start), list->size());
        if (comma > start) parts.push_back(list->substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

}  // namespace

DemoOptions DemoOptions::parse(const std::vector<std::string>& args)
{
    DemoOptions options;
    options.dark = has(args, "--dark");
    options.light = has(args, "--light");
    options.display = valueOf(args, "--display");
    options.linked = has(args, "--linked");
    options.browser = has(args, "--browser");
    options.idle = has(args, "--idle");
    options.perm = has(args, "--perm");
    options.starting = has(args, "--starting");
    options.paused = has(args, "--paused");
    options.ended = has(args, "--ended");
    // Only one mic state is taken: reset beats silent, which beats retry.
    if (has(args, "--mic-reset")) {
        options.mic = Mic::reset;
    } else if (has(args, "--mic-silent")) {
        options.mic = Mic::silent;
    } else if (has(args, "--mic-retry")) {
        options.mic = Mic::retrying;
    }
    options.busy = names(valueOf(args, "--busy"));
    options.settings = has(args, "--settings");
    const auto tab = valueOf(args, "--tab");
    // An absent --tab compares unequal to both names, so the tab stays unchanged.
    if (tab == "agents") options.tab = Tab::agents;
    if (tab == "summary") options.tab = Tab::summary;
    options.email = has(args, "--email");
    options.noEmail = has(args, "--noemail");
    options.setup = has(args, "--setup");
    options.mini = has(args, "--mini");
    options.floodLines = readLines(valueOf(args, "--flood"));
    options.shot = shotPath(args);
    options.shotWithoutPath = !options.shot && has(args, "--shot");
    return options;
}

}  // namespace norvex
