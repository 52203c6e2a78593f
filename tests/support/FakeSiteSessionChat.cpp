/*
 * Serves a session's chat thread from canned answers chosen by words in the question. Both
 * handlers share one Thread, so a posted question and its answer show up in later GETs. Each
 * answer cites the turn it rests on, taken from the meeting as the client hears it.
 */
#include "support/FakeSiteSessionChat.h"

#include "site/SessionModel.h"
#include "support/FakeSiteSessionMeeting.h"
#include "util/Json.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace norvex::test {

namespace {

using J = Json::Value;

// An answer, given when the question holds one of its words.
struct Answer {
    // These are lowercase fragments matched as substrings, so "dredg" covers both "dredge" and
    // "dredging".
    std::vector<const char*> words;
    const char* text;
    std::int64_t turn;  // the turn it rests on
};
const Answer kAnswers[] = {
    {{"berth", "depth", "deep", "draught", "ferry", "clear"},
     "The survey puts the east berth at 7.2 metres at low tide. Nobody has said yet what the larger ferry draws, "
     "so whether it fits is still open.",
     2},
    {{"dredg", "quote", "friday"}, "Hanne asked for the dredging quote by Friday, and Mirek is to get it.", 3},
    {{"survey", "2024", "solveig"}, "Solveig offered in the chat to send the 2024 survey as well.", 4},
};
const Answer kAnythingElse = {{},
                              "So far the meeting is about the ferry timetable and the depth of the east berth. Ask "
                              "me about the berth, the dredging quote or the survey.",
                              1};

const Answer& answerFor(const std::string& question)
{
    // The question is lowercased through QString, so non-ASCII letters fold too. Answers are
    // checked in table order, so for "the survey of the berth" the berth answer wins even though
    // "survey" is also a key.
    const std::string asked = QString::fromStdString(question).toLower().toStdString();
    for (const Answer& answer : kAnswers)
        for (const char* word : answer.words)
            if (asked.find(word) != std::string::npos) return answer;
    return kAnythingElse;
}

struct Thread {
    std::mutex mutex;
    J items = J::array();
};

}  // namespace

void serveChat(FakeSite& site, const std::string& token)
{
    auto thread = std::make_shared<Thread>();
    // The turns are read once, when the chat is served. turns.at below throws if an answer names a
    // turn that is missing here.
    const std::map<std::int64_t, TurnRow> turns = heardMeeting().turnMap;
    const std::string chat = "/api/runs/" + token + "/chat";
    site.respond("GET", chat, [thread](const FakeSite::Request&) {
        std::lock_guard<std::mutex> guard(thread->mutex);
        return FakeSite::Reply::json(Json::compact({{"items", thread->items}}));
    });
    site.respond("POST", chat, [thread, turns](const FakeSite::Request& request) {
        const std::string question = Json::str(Json::at(Json::parse(request.body).value_or(J::object()), "text"));
        // This check comes before the lock, so an empty question leaves the thread unchanged.
        if (question.empty()) return FakeSite::Reply::text(400, "Ask a question.\n");
        const Answer& answer = answerFor(question);
        const TurnRow& turn = turns.at(answer.turn);
        std::lock_guard<std::mutex> guard(thread->mutex);
        thread->items.push_back({{"role", "user"}, {"text", question}});
        thread->items.push_back(
            {{"role", "assistant"},
             {"text", answer.text},
             {"sources", J::array({{{"start", turn.start}, {"speaker", turn.speaker}, {"text", turn.text}}})}});
        // Each accepted POST adds two items, and the reply holds the whole thread, not only the
        // new pair.
        return FakeSite::Reply::json(Json::compact({{"items", thread->items}}));
    });
}

}  // namespace norvex::test
