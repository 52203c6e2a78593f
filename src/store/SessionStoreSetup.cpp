/*
 * Runs the agent setup page. Opening it resets the form and loads three things in sequence: the
 * setup info, the account's connected tool servers, and the session's agents. designAgent asks the
 * site to draft an agent from a description, while addAgent and removeAgent build a whole new list
 * for saveAgents to PUT. The raw agent objects from the last read are kept so that saves send back
 * what the site gave, and rawAgentsRead blocks saves until a list has been read since the page
 * last opened. The designing and adding flags each stop a second request of their kind.
 */
#include "store/SessionStore.h"

#include "store/records/DraftProblem.h"
#include "util/Graphemes.h"
#include "util/TextTrim.h"

namespace norvex {

namespace {

// Design requests wait up to this many seconds instead of kTimeoutSeconds.
constexpr double kDesignTimeoutSeconds = 90;
// Counted in graphemes, not bytes, by graphemeCount.
constexpr int kShortestDescription = 5;
const char* const kAgentsUnread = "Could not read this session's agents. Open the page again.";

// The elements of `list` when it is an array of objects only, else nothing.
std::optional<std::vector<Json::Value>> agentObjects(const Json::Value* list)
{
    if (!list || !list->is_array()) return std::nullopt;
    std::vector<Json::Value> agents;
    for (const Json::Value* agent : Json::objects(list)) agents.push_back(*agent);
    // Any non-object element makes the counts differ, and then the whole list is refused; for
    // example, [{...}, 3] gives nothing.
    if (agents.size() != list->size()) return std::nullopt;
    return agents;
}

}  // namespace

std::optional<std::string> SessionStore::draftProblem() const
{
    // Without setup info, a default SetupInfo supplies the limits.
    return norvex::draftProblem(agentSetup_.draft, agentSetup_.setup.value_or(SetupInfo{}), agentSetup_.sessionAgents);
}

void SessionStore::openSetup()
{
    setMode(Mode::agentSetup);
    setSetupError("");
    setDraft(AgentDraft());
    setDescribe("");
    // The demo's setup comes from loadDemoSetup, so no request is made.
    if (demo_) return;
    assign(agentSetup_.loading, true, &SessionStore::setupChanged);
    loadSetupData();
}

// One request after the other: the setup, the account's tool servers, the session's agents.
void SessionStore::loadSetupData()
{
    // Only a list read at this opening may be saved: one from an earlier opening may be stale.
    agentSetup_.rawAgentsRead = false;
    // Every branch of the chain ends in stopLoading, so loading does not stay set after a failure.
    auto stopLoading = [](SessionStore& store) {
        store.assign(store.agentSetup_.loading, false, &SessionStore::setupChanged);
    };
    auto sessionAgents = [stopLoading](SessionStore& store, ApiResult result) {
        if (result.ok())
            store.readSessionAgents(answerObject(result));
        else
            store.setSetupError(failureText(result));
        stopLoading(store);
    };
    auto connected = [stopLoading, sessionAgents](SessionStore& store, ApiResult result) {
        // The tool-server result is not checked for failure; whatever answerObject gives is passed
        // to connectedServers, and the chain continues.
        const auto servers = answerObject(result);
        store.assign(store.agentSetup_.connectedTools, connectedServers(servers ? &*servers : nullptr),
                     &SessionStore::setupChanged);
        // Nobody may change the agents of a session that is neither claimed here nor owned.
        const SessionInfo& info = store.window_.info;
        if (!info.claim && !info.owned) {
            stopLoading(store);
            return;
        }
        store.send(Hold::strong, store.api(), "GET", "/api/runs/" + info.token + "/agents", std::nullopt,
                   kTimeoutSeconds, sessionAgents);
    };
    send(Hold::strong, api(), "GET", "/api/agents", std::nullopt, kTimeoutSeconds,
         [stopLoading, connected](SessionStore& store, ApiResult result) {
             if (!result.ok()) {
                 store.setSetupError(failureText(result));
                 stopLoading(store);
                 return;
             }
             const auto setup = answerObject(result);
             store.assign(store.agentSetup_.setup,
                          setup ? std::optional<SetupInfo>(SetupInfo::fromJson(*setup)) : std::nullopt,
                          &SessionStore::setupChanged);
             store.send(Hold::strong, store.api(), "GET", "/api/me/connected", std::nullopt, kTimeoutSeconds,
                        connected);
         });
}

void SessionStore::readSessionAgents(const std::optional<Json::Value>& answer)
{
    std::optional<std::vector<Json::Value>> agents = agentObjects(answer ? Json::at(*answer, "agents") : nullptr);
    // A reply without a valid agents array empties the list and blocks saves until the next good
    // read.
    agentSetup_.rawAgentsRead = agents.has_value();
    agentSetup_.rawAgents = agents ? std::move(*agents) : std::vector<Json::Value>();
    setSessionAgents(SessionAgent::listOf(agentSetup_.rawAgents));
}

void SessionStore::designAgent()
{
    const std::string words = trimWhitespace(agentSetup_.describe);
    // Ignored, with no error shown, while a design is running or when the trimmed text is shorter
    // than 5 graphemes.
    if (graphemeCount(words) < kShortestDescription || agentSetup_.designing) return;
    assign(agentSetup_.designing, true, &SessionStore::setupChanged);
    setSetupError("");
    send(Hold::strong, api(), "POST", "/api/agents/design", Json::Value{{"text", words}}, kDesignTimeoutSeconds,
         [](SessionStore& store, ApiResult result) {
             if (result.ok()) {
                 const auto answer = answerObject(result);
                 const Json::Value* agent = answer ? Json::at(*answer, "agent") : nullptr;
                 // A reply without an agent object leaves the draft as it was.
                 if (agent && agent->is_object()) store.setDraft(AgentDraft(*agent));
             } else {
                 store.setSetupError(failureText(result));
             }
             store.assign(store.agentSetup_.designing, false, &SessionStore::setupChanged);
         });
}

void SessionStore::addAgent()
{
    if (const auto problem = draftProblem()) {
        setSetupError(*problem);
        return;
    }
    // The last list read plus the draft, so the agents the site holds are sent back unchanged.
    std::vector<Json::Value> agents = agentSetup_.rawAgents;
    agents.push_back(agentSetup_.draft.json());
    saveAgents(std::move(agents), "Added " + trimWhitespace(agentSetup_.draft.name), true);
}

void SessionStore::removeAgent(const std::string& id)
{
    std::vector<Json::Value> agents;
    for (const Json::Value& agent : agentSetup_.rawAgents)
        if (Json::str(Json::at(agent, "id")) != id) agents.push_back(agent);
    saveAgents(std::move(agents), "Removed", false);
}

void SessionStore::saveAgents(std::vector<Json::Value> agents, const std::string& done, bool leave)
{
    // A save while another is running is dropped without a message.
    if (agentSetup_.adding) return;
    // The site replaces the session's whole list: one built without reading it would delete the
    // agents it does not know.
    if (!agentSetup_.rawAgentsRead) {
        setSetupError(kAgentsUnread);
        return;
    }
    assign(agentSetup_.adding, true, &SessionStore::setupChanged);
    setSetupError("");
    send(Hold::strong, api(), "PUT", "/api/runs/" + window_.info.token + "/agents",
         Json::Value{{"agents", std::move(agents)}}, kTimeoutSeconds,
         [done, leave](SessionStore& store, ApiResult result) {
             if (!result.ok()) {
                 store.setSetupError(failureText(result));
                 store.assign(store.agentSetup_.adding, false, &SessionStore::setupChanged);
                 return;
             }
             // The site's reply, not the list that was sent, becomes the new raw list.
             store.readSessionAgents(answerObject(result));
             // Only addAgent leaves the setup page; after a removal, the page stays open.
             if (leave) {
                 store.setDraft(AgentDraft());
                 store.setDescribe("");
                 store.setMode(Mode::normal);
                 store.setTab(Tab::agents);
                 store.setSeenCards(std::int64_t(store.cards().size()));
             }
             store.flash(done);
             store.assign(store.agentSetup_.adding, false, &SessionStore::setupChanged);
         });
}

}  // namespace norvex
