#pragma once

#include "support/FakeSite.h"

#include <string>
#include <vector>

namespace norvex::test {

// The signed-in account's e-mail address in these answers.
inline constexpr const char* kAccountEmail = "you@mail.example";

// Answers of the session store's endpoints, computed from the request.

// The agents PUT: the list sent, as {"agents": …}; an agent sent without an "id" gets one that no
// other agent of the list has.
FakeSite::Reply agentsSavedReply(const FakeSite::Request& request);

// The translation POST: every turn asked, as "<lang>: turn <n>".
FakeSite::Reply translatedReply(const FakeSite::Request& request);

// The design POST: an agent whose instructions are the words sent.
FakeSite::Reply designedReply(const FakeSite::Request& request);

// The display files of `lens` from revision 1 to `lastRev`.
void serveDisplay(FakeSite& site, const std::string& token, const std::string& lens, int lastRev);

// What one session's store holds beyond the account: the people invited, the session's agent
// beside the assistant, and how its turns are translated.
struct SessionStoreContent {
    std::vector<std::string> attendees = {"Ana", "Mirek"};  // the first one organises
    std::string agentName = "Researcher";
    std::string agentInstructions = "Looks up the facts that come up.";
    FakeSite::Responder translate = translatedReply;
};

// Default answers for every endpoint of one session's store, so that its window can be tried by
// hand: the account's settings and the session's agents keep what is saved to them.
void serveSessionStore(FakeSite& site, const std::string& token, const SessionStoreContent& content = {});

}  // namespace norvex::test
