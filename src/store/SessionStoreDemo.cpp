/*
 * Fills the store from built-in data instead of the site. loadDemo sets demo_, feeds the model's
 * sample stream through SSEParser into model_, and then refreshes the live views. loadDemoSetup
 * fills the agent setup page from the two JSON texts below and one session agent; openSetup checks
 * demo_ and skips its requests.
 */
#include "store/SessionStore.h"

#include "site/SSEParser.h"

namespace norvex {

namespace {

// The agent page's data in the demo: limits, two starters, one saved agent and one model group.
const char* const kDemoSetup = R"({
  "on": true,
  "perSession": 3,
  "bounds": {"name": 40, "instructions": 1500},
  "starters": [
    {"name": "Devil's advocate",
     "instructions": "You challenge the weakest argument or assumption just made, one at a time.",
     "pace": "normal", "web": false},
    {"name": "Numbers check",
     "instructions": "When someone gives a number, ask where it comes from or whether the arithmetic adds up.",
     "pace": "normal", "web": true}
  ],
  "library": [
    {"name": "Skeptic", "instructions": "Challenge the weakest claim just made.", "pace": "often", "web": false}
  ],
  "models": [
    {"provider": "Claude", "models": [
      {"spec": "a", "name": "Haiku", "note": "fastest"},
      {"spec": "b", "name": "Sonnet", "note": "fast, balanced"}
    ]}
  ]
})";

// Tool servers in the shape connectedServers reads, as the connected-tools endpoint would answer.
const char* const kDemoConnectedTools = R"({
  "servers": [
    {"id": "aaaaaaaaaaaaaaaa", "name": "Linear", "status": "connected", "tools": [
      {"name": "search_issues", "description": "Find issues", "readOnly": true},
      {"name": "create_issue", "description": "Create an issue", "readOnly": false}
    ]},
    {"id": "bbbbbbbbbbbbbbbb", "name": "Notion", "status": "connected", "tools": [
      {"name": "search", "description": "Search pages", "readOnly": true}
    ]}
  ]
})";

}  // namespace

void SessionStore::loadDemo()
{
    // Set first, because loadMeeting's look-up and openSetup check demo_ to skip site requests.
    demo_ = true;
    SSEParser parser;
    // The whole sample stream is parsed in one feed; every event is applied before a single
    // refresh.
    for (const SSEParser::Event& event : parser.feed(SessionModel::sampleStream()))
        model_.apply(event.event, event.data);
    refresh();
}

void SessionStore::loadDemoSetup()
{
    const auto setup = Json::parse(kDemoSetup);
    // If the text fails to parse or is not an object, setup is left unset.
    assign(agentSetup_.setup,
           setup && setup->is_object() ? std::optional<SetupInfo>(SetupInfo::fromJson(*setup)) : std::nullopt,
           &SessionStore::setupChanged);
    // One session agent, whose name matches the saved library agent in kDemoSetup.
    setSessionAgents({SessionAgent{"s1", "Skeptic"}});
    const auto tools = Json::parse(kDemoConnectedTools);
    assign(agentSetup_.connectedTools, connectedServers(tools && tools->is_object() ? &*tools : nullptr),
           &SessionStore::setupChanged);
}

}  // namespace norvex
