/*
 * Builds fixed sample data for a demo run: a session on the first configured origin, preferences
 * shaped by the demo options, an agent draft, a patch marking names busy, numbered transcript
 * lines and a sample display document with its metadata. Only the session's start time depends on
 * the clock value passed in, and the rest follows from constants and the options.
 */
#include "app/windows/demo/DemoContent.h"

#include "util/ProcessConstants.h"

#include <QUrl>

namespace norvex::DemoContent {

namespace {

using J = Json::Value;

// A start just over a minute ago makes the elapsed time show minutes.
constexpr std::chrono::seconds kStartedBefore{61};
constexpr std::int64_t kDisplayRev = 3;

MicState micState(DemoOptions::Mic mic)
{
    // The working case leaves the switch and reaches the return below it, so every enumerator is
    // handled and a compiler can warn when a new one appears.
    switch (mic) {
        case DemoOptions::Mic::reset:
            // Both silent variants name sample apps. Only the reset variant sets the flag, and it
            // names one app where the silent variant names two.
            return MicState::silent({"WhatsApp"}, true);
        case DemoOptions::Mic::silent:
            return MicState::silent({"WhatsApp", "Plaud"}, false);
        case DemoOptions::Mic::retrying:
            return MicState::retrying();
        case DemoOptions::Mic::working:
            break;
    }
    return MicState::working();
}

}  // namespace

SessionInfo session(const DemoOptions& options, std::chrono::system_clock::time_point now)
{
    SessionInfo info;
    info.site = ORIGINS.at(0);
    info.token = kToken;
    // The page is the site, then "/r/", the token and a closing slash.
    info.page = QUrl(QString::fromStdString(info.site + "/r/" + info.token + "/"));
    // An unlinked session carries a claim, and a linked one is owned and has none.
    if (!options.linked) info.claim = kClaim;
    info.owned = options.linked;
    info.started = now - kStartedBefore;
    return info;
}

std::optional<std::string> account(const DemoOptions& options)
{
    // Three distinct states: linked gives the email, browser alone gives an empty account, and
    // neither gives no account at all.
    if (options.linked) return std::string(kEmail);
    if (options.browser) return std::string();
    return std::nullopt;
}

Prefs prefs(const DemoOptions& options)
{
    Prefs prefs;
    prefs.login = true;
    prefs.autoRecord = true;
    prefs.showWindow = true;
    prefs.keyScreens = true;
    prefs.keepAudio = options.linked;
    prefs.keepVideo = false;
    prefs.needsScreenPermission = options.perm;
    prefs.needsAccessibility = false;
    // Only the host of the origin is kept, without its scheme.
    prefs.site = QUrl(QString::fromStdString(ORIGINS.at(0))).host().toStdString();
    prefs.version = "1.0 (demo)";
    prefs.voiceAgents = false;
    prefs.account = account(options);
    prefs.starting = options.starting;
    prefs.mic = micState(options.mic);
    prefs.micDismissed = false;
    return prefs;
}

AgentDraft draft()
{
    return AgentDraft(
        J{{"name", "Numbers check"},
          {"instructions", "When someone gives a number, ask where it comes from or whether the arithmetic adds up."},
          {"pace", "normal"},
          {"web", true},
          {"connected", J::array({J{{"server", kServerId}, {"tools", J::array({"search_issues"})}}})}});
}

std::string busyPatch(const std::vector<std::string>& names)
{
    J busy = J::object();
    // Every name gets the same since value, and no names give an empty busy object.
    for (const std::string& name : names) busy[name] = J{{"since", "2026-10-17T12:03:15Z"}};
    // The sequence number is fixed, and the append part is always empty.
    return J{{"patchSeq", 6}, {"set", J{{"busy", busy}}}, {"append", J::object()}}.dump();
}

std::string floodLine(std::int64_t k)
{
    // Example: k = 2 gives t = 102 and start = 2 × 3000 + 70000 = 76000, so lines are 3000 apart
    // in start.
    return J{{"t", k + 100},
             {"speaker", kSpeaker},
             {"start", k * 3000 + 70000},
             {"text", "Synthetic line number " + std::to_string(k) +
                          " of the flood, long enough to wrap onto a second row in the window."}}
        .dump();
}

Display displayDocument()
{
    // x is a time label as text, and y is the value.
    auto point = [](const char* x, double y) { return J{{"x", x}, {"y", y}}; };
    // One block of each kind: text, table, bars and line.
    const J document{
        {"title", "East berth: what the numbers say"},
        {"turn", 41},
        {"at", "2026-10-16T12:03:00Z"},
        {"blocks",
         J::array({J{{"kind", "text"},
                     {"title", "Where we are"},
                     {"paragraphs", J::array({"The east berth holds 7.2 m at low water. Two of the three candidate "
                                              "ferries clear it; the larger one's draught is still unknown."})}},
                   J{{"kind", "table"},
                     {"title", "Candidate ferries"},
                     {"columns", J::array({"Ferry", "Draught", "Clears 7.2 m?"})},
                     {"rows", J::array({J::array({"Mid-size", "3.8 m", "Yes"}), J::array({"Larger", "unknown", "Open"}),
                                        J::array({"Fast cat", "2.4 m", "Yes"})})}},
                   J{{"kind", "bars"},
                     {"title", "Berth depth by quay"},
                     {"unit", "m"},
                     {"bars", J::array({J{{"label", "East"}, {"value", 7.2}}, J{{"label", "West"}, {"value", 9}},
                                        J{{"label", "North"}, {"value", 5.4}}})}},
                   J{{"kind", "line"},
                     {"title", "Tide height, Friday"},
                     {"series",
                      J::array({J{{"name", "Predicted"},
                                  {"points", J::array({point("06:00", 1.2), point("09:00", 3.1), point("12:00", 4.4),
                                                       point("15:00", 2.6), point("18:00", 0.9)})}},
                                J{{"name", "Observed"},
                                  {"points", J::array({point("06:00", 1.0), point("09:00", 3.3), point("12:00", 4.1),
                                                       point("15:00", 2.9), point("18:00", 1.1)})}}})}}})}};
    // Valid by construction.
    return Display::decode(document.dump()).value_or(Display{});
}

DisplayMeta displayMeta(const std::string& id)
{
    // The revision comes from kDisplayRev, and the time and turn match the document's, so the
    // metadata agrees with displayDocument.
    return {id, kDisplayAgent, "East berth", kDisplayRev, "2026-10-16T12:03:00Z", 41};
}

}  // namespace norvex::DemoContent
