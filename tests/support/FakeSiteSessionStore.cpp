/*
 * Serves one session's store endpoints on a FakeSite, some with fixed answers and some with
 * answers that keep state. A shared SavedState holds the account and the agents list. The handlers
 * registered by serveAccount and serveAgents lock its mutex and edit or return that state, so a
 * later GET shows what an earlier PUT saved. The meeting, board, translation languages and display
 * files get answers built once at setup, while translations and designed agents are computed from
 * each request. serveSessionStore fills the state before it registers the handlers that capture
 * it.
 */
#include "support/FakeSiteSessionStore.h"

#include "util/Json.h"

#include <QDateTime>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

namespace norvex::test {

namespace {

using J = Json::Value;

// A body that does not parse, or parses to something other than an object, becomes an empty
// object, so handlers can look keys up without checking first.
J bodyOf(const FakeSite::Request& request)
{
    auto body = Json::parse(request.body);
    return body && body->is_object() ? *body : J::object();
}

FakeSite::Reply json(const J& value)
{
    return FakeSite::Reply::json(Json::compact(value));
}

// The time is taken when this is called, in UTC; for example -600 gives ten minutes before now.
std::string isoTime(qint64 secondsFromNow)
{
    return QDateTime::currentDateTimeUtc().addSecs(secondsFromNow).toString(Qt::ISODate).toStdString();
}

// What the account and the session hold between requests; the site's thread alone uses it, the
// lock only guards against a test that reads it too.
struct SavedState {
    // Guards both fields below; every handler that reads or writes them holds it for the whole
    // request.
    std::mutex mutex;
    // Starts as initialAccount() and is edited in place by the PUT handlers under /api/me.
    J account;
    // Starts as initialAgents() and is replaced whole by each agents PUT.
    J agents;
};

J initialAccount()
{
    // The router pace of 30 starts inside the 10 to 120 bounds that the router PUT clamps to.
    return {{"email", kAccountEmail},
            {"tavik", true},
            {"tavikVoice", false},
            {"tavikLive", true},
            {"tavikAvatar", "storybook"},
            {"tavikCallTools", "owner"},
            {"tavikStopBy", "owner"},
            {"tavikLeaveBy", "owner"},
            {"tavikQuietBy", "owner"},
            {"tavikCallPeople", J::array()},
            {"router", {{"sec", 30}, {"minSec", 10}, {"maxSec", 120}}},
            {"afterMeeting",
             {{"emailGuests", false},
              {"slack", nullptr},
              {"slackServers", J::array({{{"id", "T01"}, {"name", "Harbour team"}}})}}}};
}

J initialAgents(const SessionStoreContent& content)
{
    // Two agents: the assistant under the id "tavik", and "a1" built from the session's content.
    return J::array({{{"id", "tavik"}, {"name", "Tavik"}},
                     {{"id", "a1"},
                      {"name", content.agentName},
                      {"instructions", content.agentInstructions},
                      {"pace", "normal"},
                      {"web", true}}});
}

J setupObject()
{
    const J starter = {{"name", "Fact checker"},
                       {"instructions", "Checks the numbers and claims that people state."},
                       {"pace", "often"},
                       {"web", true}};
    const J saved = {{"name", "Minute taker"}, {"instructions", "Keeps the decisions and who owns them."}};
    return {{"on", true},
            {"starters", J::array({starter})},
            {"library", J::array({saved})},
            {"perSession", 3},
            {"bounds", {{"name", 40}, {"instructions", 1500}, {"mcpServers", 2}, {"mcpTools", 20}}},
            {"models",
             J::array({{{"provider", "Acme"},
                        {"models", J::array({{{"spec", "acme/swift"}, {"name", "Swift"}, {"note", "fast"}},
                                             {{"spec", "acme/deep"}, {"name", "Deep"}, {"note", "thorough"}}})}}})}};
}

J connectedObject()
{
    auto toolOf = [](const char* name, const char* detail, bool readOnly) {
        return J{{"name", name}, {"description", detail}, {"readOnly", readOnly}};
    };
    return {{"servers", J::array({{{"id", "tracker"},
                                   {"name", "Tracker"},
                                   {"status", "connected"},
                                   {"tools", J::array({toolOf("search", "Finds issues", true),
                                                       toolOf("create", "Opens an issue", false)})}},
                                  {{"id", "drive"},
                                   {"name", "Drive"},
                                   {"status", "reauth"},
                                   {"tools", J::array({toolOf("read", "Reads a document", true)})}}})}};
}

// Revision 1 has one text block; any later revision adds the "Still open" list, so revision 2
// differs from revision 1. The revision is also sent as "turn".
J displayDocument(int rev, const std::string& at)
{
    J blocks = J::array({{{"kind", "text"},
                          {"title", "What we know"},
                          {"paragraphs", J::array({"The east berth is 7.2 metres deep at low tide."})}}});
    if (rev > 1)
        blocks.push_back({{"kind", "list"},
                          {"title", "Still open"},
                          {"items", J::array({"The ferry's draught", "The margin the harbour asks for"})}});
    return {{"title", "Findings"}, {"at", at}, {"turn", rev}, {"blocks", blocks}};
}

// The setting that each assistant save changes, and the request key it is read from.
struct TavikSave {
    const char* path;
    const char* field;
    const char* bodyKey;
};
// Each entry becomes one PUT handler in serveAccount; for example PUT /api/me/tavik-voice with
// {"on": true} sets the account's "tavikVoice" to true.
constexpr TavikSave kTavikSaves[] = {
    {"/tavik", "tavik", "on"},
    {"/tavik-voice", "tavikVoice", "on"},
    {"/tavik-live", "tavikLive", "on"},
    {"/tavik-stop-by", "tavikStopBy", "who"},
    {"/tavik-quiet-by", "tavikQuietBy", "who"},
    {"/tavik-leave-by", "tavikLeaveBy", "who"},
    {"/tavik-avatar", "tavikAvatar", "style"},
};

void serveAccount(FakeSite& site, const std::shared_ptr<SavedState>& state)
{
    const std::string me = "/api/me";
    // Wraps an edit of (account, body) into a responder that holds the lock for both the edit and
    // the reply. The copy of the shared pointer keeps the state alive after serveSessionStore
    // returns.
    auto change = [state](auto edit) {
        return [state, edit](const FakeSite::Request& request) {
            std::lock_guard<std::mutex> guard(state->mutex);
            return edit(state->account, bodyOf(request));
        };
    };
    site.respond("GET", me, change([](J& account, const J&) { return json(account); }));
    // The recording setting is acknowledged but not stored.
    site.reply("PUT", me + "/recording", FakeSite::Reply::json("{}"));
    for (const TavikSave& save : kTavikSaves)
        site.respond("PUT", me + save.path, change([save](J& account, const J& body) {
                         // A body without the key leaves the setting unchanged and still gets {}.
                         if (body.contains(save.bodyKey)) account[save.field] = body[save.bodyKey];
                         return json(J::object());
                     }));
    site.respond("PUT", me + "/tavik-call-tools", change([](J& account, const J& body) {
                     account["tavikCallTools"] = Json::str(Json::at(body, "who"));
                     account["tavikCallPeople"] = Json::strings(Json::at(body, "people"));
                     return json(J::object());
                 }));
    site.respond("PUT", me + "/router", change([](J& account, const J& body) {
                     J& router = account["router"];
                     // A missing minimum counts as 0, and a missing maximum counts as the minimum.
                     const auto low = Json::integer(Json::at(router, "minSec")).value_or(0);
                     const auto high = Json::integer(Json::at(router, "maxSec")).value_or(low);
                     // The site keeps the pace within the plan's bounds, as a real one may.
                     if (const auto sec = Json::integer(Json::at(body, "sec")))
                         router["sec"] = std::clamp(*sec, low, high);
                     return json({{"router", router}});
                 }));
    site.respond("PUT", me + "/after-meeting", change([](J& account, const J& body) {
                     J& delivery = account["afterMeeting"];
                     // Keys are merged: sending {"emailGuests": true} replaces only that key and
                     // keeps "slack" and "slackServers".
                     for (const auto& [key, value] : body.items()) delivery[key] = value;
                     return json({{"afterMeeting", delivery}});
                 }));
}

void serveAgents(FakeSite& site, const std::string& runs, const std::shared_ptr<SavedState>& state)
{
    site.respond("GET", runs + "/agents", [state](const FakeSite::Request&) {
        std::lock_guard<std::mutex> guard(state->mutex);
        return json({{"agents", state->agents}});
    });
    site.respond("PUT", runs + "/agents", [state](const FakeSite::Request& request) {
        // The reply is computed before the lock is taken. The stored list is then read back from
        // it, so a later GET returns the ids that were just given out.
        FakeSite::Reply reply = agentsSavedReply(request);
        std::lock_guard<std::mutex> guard(state->mutex);
        state->agents = (*Json::parse(reply.body))["agents"];
        return reply;
    });
    // Fixed answers that no request changes.
    site.reply("GET", "/api/agents", json(setupObject()));
    site.reply("GET", "/api/me/connected", json(connectedObject()));
    site.respond("POST", "/api/agents/design", designedReply);
}

}  // namespace

FakeSite::Reply agentsSavedReply(const FakeSite::Request& request)
{
    // Each agent that arrives with an "id" keeps it. Each one without an id gets the lowest
    // "agent-N" that no other agent of the list holds.
    const J body = bodyOf(request);
    J agents = J::array();
    for (const J* agent : Json::objects(Json::at(body, "agents"))) agents.push_back(*agent);
    std::set<std::string> taken;
    for (const J& agent : agents) taken.insert(Json::str(Json::at(agent, "id")));
    int next = 1;
    for (J& agent : agents) {
        if (agent.contains("id")) continue;
        while (taken.contains("agent-" + std::to_string(next))) ++next;
        const std::string id = "agent-" + std::to_string(next);
        agent["id"] = id;
        taken.insert(id);
    }
    return json({{"agents", agents}});
}

FakeSite::Reply translatedReply(const FakeSite::Request& request)
{
    const J body = bodyOf(request);
    const std::string lang = Json::str(Json::at(body, "lang"));
    J translations = J::object();
    // Only integer entries of "turns" are answered. For lang "de" and turns [3, 5] the answer is
    // {"3": "de: turn 3", "5": "de: turn 5"}. A missing or non-array "turns" gives an empty
    // object.
    if (const J* turns = Json::at(body, "turns"); turns && turns->is_array())
        for (const J& turn : *turns)
            if (const auto number = Json::integer(&turn))
                translations[std::to_string(*number)] = lang + ": turn " + std::to_string(*number);
    return json({{"translations", translations}});
}

FakeSite::Reply designedReply(const FakeSite::Request& request)
{
    const std::string words = Json::str(Json::at(bodyOf(request), "text"));
    // The name, pace and web setting are fixed; only the instructions follow the request's "text".
    return json({{"agent", {{"name", "Designed helper"}, {"instructions", words}, {"pace", "normal"}, {"web", true}}}});
}

void serveDisplay(FakeSite& site, const std::string& token, const std::string& lens, int lastRev)
{
    // A version a minute, the newest a minute old when the site begins to serve it.
    for (int rev = 1; rev <= lastRev; ++rev) {
        // Each document and its timestamp are fixed when the site is set up. With lastRev 2,
        // revision 1 is two minutes old and revision 2 is one minute old.
        const FakeSite::Reply document = json(displayDocument(rev, isoTime(-60 * (lastRev - rev + 1))));
        // Served at /r/<token>/displays/<lens>/<rev>.json, one handler per revision.
        site.respond("GET", "/r/" + token + "/displays/" + lens + "/" + std::to_string(rev) + ".json",
                     [document](const FakeSite::Request&) { return document; });
    }
}

void serveSessionStore(FakeSite& site, const std::string& token, const SessionStoreContent& content)
{
    const std::string live = "/api/live/" + token;
    const std::string runs = "/api/runs/" + token;
    const std::string origin = site.origin();
    // Each call makes fresh state, so two sessions served on one site do not share saved settings.
    auto state = std::make_shared<SavedState>();
    state->account = initialAccount();
    state->agents = initialAgents(content);

    J attendees = J::array();
    for (const std::string& name : content.attendees) {
        J attendee = {{"name", name},
                      {"email", QString::fromStdString(name).toLower().toStdString() + "@mail.example"}};
        // Only the first attendee is marked organizer, because the list is empty only then; an
        // empty attendee list has no organizer.
        if (attendees.empty()) attendee["organizer"] = true;
        attendees.push_back(attendee);
    }
    // Start and end are computed for each request, ten minutes before it and forty minutes after
    // it.
    site.respond("GET", runs + "/meeting", [attendees](const FakeSite::Request&) {
        return json({{"meeting",
                      {{"title", "Harbour planning"},
                       {"start", isoTime(-600)},
                       {"end", isoTime(2400)},
                       {"attendees", attendees}}}});
    });
    for (const char* action : {"/tavik/mode", "/tavik/stop", "/notify", "/save"})
        site.reply("POST", live + action, FakeSite::Reply::json("{}"));

    site.reply("GET", runs + "/translate",
               json({{"on", true},
                     {"default", ""},
                     {"languages", J::array({{{"code", "de"}, {"name", "German"}, {"native", "Deutsch"}},
                                             {{"code", "fr"}, {"name", "French"}, {"native", "Français"}},
                                             {{"code", "es"}, {"name", "Spanish"}, {"native", "Español"}}})}}));
    // translatedReply unless the content supplies another responder.
    site.respond("POST", runs + "/translate", content.translate);

    // The board's token is "board-" followed by the session token. GET and POST both return the
    // same board.
    const std::string board = "board-" + token;
    const FakeSite::Reply boardReply = json({{"url", origin + "/board/" + board}, {"token", board}});
    site.reply("GET", runs + "/board", boardReply);
    site.reply("POST", runs + "/board", boardReply);
    site.reply("GET", "/api/board/" + board + "/share", json({{"on", true}, {"url", origin + "/s/" + board}}));
    site.reply("GET", runs + "/doc", FakeSite::Reply::json("{}"));

    // Lens "d1" is served with revisions 1 and 2.
    serveDisplay(site, token, "d1", 2);

    // These come last, after the state above is filled in, since their handlers read it.
    serveAccount(site, state);
    serveAgents(site, runs, state);
}

}  // namespace norvex::test
