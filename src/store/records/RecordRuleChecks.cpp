/*
 * Runs fixed example cases through the notes-address rule, the connected-server reader and
 * agent-draft picking, and records each result as an expectation on a report written to standard
 * output. storeRecordsSelfCheck returns whether every expectation held.
 */
#include "store/records/RecordRuleChecks.h"

#include "site/SessionModelCheck.h"
#include "store/records/AgentDraft.h"
#include "store/records/ConnServer.h"
#include "store/records/NotesAddress.h"

#include <QString>

#include <iostream>

namespace norvex {

namespace {

void checkRecordCases(ModelCheckReport& report)
{
    const std::string email = "owner@mail.example";
    // The one input that fills in the account's address: owned, not saved, not edited, not
    // finished, empty field.
    const NotesAddressInputs usual{true, email, "", false, false, ""};
    auto addressFor = [](NotesAddressInputs inputs) { return notesAddressAfterAccountChange(inputs).savedAddress; };
    // Copies `usual`, applies one change and returns the saved address, so each case differs from
    // the filling-in case only in what the lambda sets.
    auto changed = [&](auto change) {
        NotesAddressInputs inputs = usual;
        change(inputs);
        return addressFor(inputs);
    };
    report.expect(addressFor(usual) == email, "an account's session mails the account");
    report.expect(changed([](auto& in) { in.ownedByAccount = false; }).empty(),
                  "a session nobody owns yet has no default");
    report.expect(changed([](auto& in) { in.accountEmail.clear(); }).empty(), "no account email, no default");
    report.expect(changed([](auto& in) { in.editedByPerson = true; }).empty(),
                  "turned off by the person: not put back");
    report.expect(changed([](auto& in) {
                      in.savedAddress = "chosen@mail.example";
                      in.editedByPerson = true;
                  }) == "chosen@mail.example",
                  "an address the person chose stays");
    report.expect(changed([](auto& in) { in.finished = true; }).empty(),
                  "nothing is promised once the session is over");

    // Two servers, the second pending; only the first should come back, with both its tools, the
    // first read-only and the second not.
    const auto listed = Json::parse(
        R"({"servers":[{"id":"aaaaaaaaaaaaaaaa","name":"Linear","status":"connected","tools":[{"name":"search",)"
        R"("description":"d","readOnly":true},{"name":"create","readOnly":false}]},{"id":"bbbbbbbbbbbbbbbb",)"
        R"("name":"Waiting","status":"pending","tools":[{"name":"x"}]}]})");
    // A failed parse passes null, which connectedServers accepts, so the expectation fails instead
    // of the check crashing.
    const auto servers = connectedServers(listed ? &*listed : nullptr);
    report.expect(servers.size() == 1 && servers[0].tools.size() == 2 && servers[0].tools[0].readOnly &&
                      !servers[0].tools[1].readOnly,
                  "connected list: pending servers left out, read-only hint kept");

    const std::string server = "aaaaaaaaaaaaaaaa";
    AgentDraft draft(Json::Value{{"name", "A"}, {"instructions", "You look things up."}, {"pace", "normal"}});
    draft.pick(server, "search", true);
    draft.pick(server, "create", true);
    // Turning "create" on then off leaves only "search" in the server's pick.
    draft.pick(server, "create", false);
    const Json::Value sent = draft.json();
    const Json::Value* connected = Json::at(sent, "connected");
    const auto picks = Json::objects(connected);
    report.expect(picks.size() == 1 && Json::str(Json::at(picks[0], "server")) == server &&
                      Json::strings(Json::at(picks[0], "tools")) == std::vector<std::string>{"search"},
                  "picked tools go as server id and names");
    // The whole sent object is lower-cased and searched, so any key or value holding "token" fails
    // this case.
    report.expect(!QString::fromStdString(Json::compact(sent)).toLower().contains(QStringLiteral("token")),
                  "no token in what is sent");
    // Reading the sent object back through the saved-agent constructor must give the same picks.
    report.expect(AgentDraft(sent).connected == draft.connected, "a saved agent's picks read back");
    // Removing the last tool removes the pick, so json() leaves out "connected".
    draft.pick(server, "search", false);
    report.expect(draft.connected.empty() && !Json::at(draft.json(), "connected"), "no picks, no field");
}

}  // namespace

bool storeRecordsSelfCheck()
{
    ModelCheckReport report(std::cout);
    checkRecordCases(report);
    return report.passed();
}

}  // namespace norvex
