/*
 * Builds the meeting the fake site plays: SessionModel's sample stream cut into events, plus a
 * closing turn for the line that the sample leaves unfinished. heard replays events through
 * SSEParser into a SessionModel, so the chat turns, the agent's name and the end snapshot all come
 * from the model a client would build. scriptedMeeting streams the events, and meetingEnd gives
 * the final snapshot with its notes. finishAfterStop sends that snapshot once the audio socket
 * reports the end of the stream, and meetingTranslation answers from a fixed table.
 */
#include "support/FakeSiteSessionMeeting.h"

#include "site/SSEParser.h"
#include "site/SessionModel.h"
#include "support/FakeSiteSession.h"
#include "util/Json.h"

#include <QTimer>

#include <array>
#include <map>

using namespace std::chrono_literals;

namespace norvex::test {

namespace {

using J = Json::Value;

// How the line still being heard at the end of the demo's meeting goes on.
constexpr const char* kLastWords = " send the answer round.";

// The meeting's turns 1 to 5 in each language the session offers.
const std::map<std::string, std::array<const char*, 5>> kTranslations = {
    {"de",
     {"Danke, dass ihr alle dabei seid. Auf der Tagesordnung stehen der Fährfahrplan und die Tiefe am Ostkai.",
      "Laut Vermessung ist der Ostkai bei Niedrigwasser 7,2 Meter tief, also käme die größere Fähre nicht hinein.",
      "Können wir das Angebot für die Ausbaggerung bis Freitag bekommen?",
      "(im Chat getippt) Ich kann auch die Vermessung von 2024 schicken.",
      "Ich frage sie am Montag und schicke die Antwort herum."}},
    {"fr",
     {"Merci à tous d'être là. À l'ordre du jour : les horaires du ferry et la profondeur du quai est.",
      "Selon le relevé, le quai est fait 7,2 mètres à marée basse, donc le grand ferry ne passerait pas.",
      "Pouvons-nous avoir le devis de dragage d'ici vendredi ?",
      "(écrit dans le chat) Je peux aussi envoyer le relevé de 2024.",
      "Je leur demanderai lundi et je ferai circuler la réponse."}},
    {"es",
     {"Gracias a todos por venir. En el orden del día están el horario del ferri y la profundidad del muelle este.",
      "Según el estudio, el muelle este tiene 7,2 metros con marea baja, así que el ferri más grande no cabría.",
      "¿Podemos tener el presupuesto del dragado para el viernes?",
      "(escrito en el chat) También puedo enviar el estudio de 2024.",
      "Les preguntaré el lunes y haré circular la respuesta."}},
};

std::string event(const std::string& name, const J& data)
{
    // For name "turn" and data {"t":1} this gives "event: turn\ndata: {\"t\":1}\n\n". An empty
    // name drops the event line, so the message is sent without an event name.
    return (name.empty() ? std::string() : "event: " + name + "\n") + "data: " + Json::compact(data) + "\n\n";
}

SessionModel heard(const std::vector<std::string>& events)
{
    SSEParser parser;
    SessionModel model;
    // Events are applied in stream order, so the model ends in the state a client reaches after
    // reading all of them.
    for (const std::string& bytes : events)
        for (const SSEParser::Event& received : parser.feed(bytes)) model.apply(received.event, received.data);
    return model;
}

std::vector<std::string> demoEvents()
{
    const std::string& stream = SessionModel::sampleStream();
    std::vector<std::string> events;
    for (size_t from = 0; from < stream.size();) {
        const size_t end = stream.find("\n\n", from);
        // Each piece keeps its blank line, and any text after the last "\n\n" becomes one final
        // piece. So "a\n\nb" splits into "a\n\n" and "b".
        const size_t next = end == std::string::npos ? stream.size() : end + 2;
        events.push_back(stream.substr(from, next - from));
        from = next;
    }
    return events;
}

// The demo ends on a line still being heard: here it is said to its end, as the next turn.
struct LastLine {
    std::string partialId;
    J turn;
};
LastLine lastLine()
{
    const SessionModel demo = heard(demoEvents());
    // The demo must hold at least one partial, and the first one in the model's order is taken.
    const auto& [id, line] = *demo.partials.begin();
    return {id,
            {{"t", demo.turnMap.rbegin()->first + 1},
             {"speaker", line.speaker},
             {"start", line.start},
             {"text", line.text + kLastWords}}};
}

J finalNotes(const J& snapshot)
{
    auto section = [](const char* id, const std::vector<std::string>& lines) {
        J items = J::array();
        for (const std::string& line : lines) items.push_back({{"text", line}});
        // titles().at throws for an id without a title, so every section id must be one that
        // SessionModel names.
        return J{{"id", id}, {"title", SessionModel::titles().at(id)}, {"items", items}};
    };
    std::vector<std::string> decided;
    // The decisions section repeats the snapshot's decisions, so it matches whatever the stream
    // said was decided.
    for (const J* decision : Json::objects(Json::at(snapshot, "decisions")))
        decided.push_back(Json::str(Json::at(decision, "text")));
    return {
        {"title", Json::str(Json::at(Json::at(snapshot, "report"), "title"))},
        {"sections",
         J::array({section("summary", {"The east berth is 7.2 metres deep at low tide. Whether the larger ferry "
                                       "fits depends on its draught, which nobody knew in the meeting."}),
                   section("next_steps", {"Mirek: ask the harbour office for the ferry's draught on Monday",
                                          "Mirek: get the dredging quote by Friday", "Solveig: send the 2024 survey"}),
                   section("decisions", decided)})}};
}

}  // namespace

std::vector<std::string> meetingEvents()
{
    std::vector<std::string> events = demoEvents();
    const LastLine last = lastLine();
    events.push_back(event("turn", last.turn));
    // The partial is closed by the id the demo gave it, after the turn that completes its words.
    events.push_back(event("partial", {{"id", last.partialId}, {"done", true}}));
    return events;
}

SessionModel heardMeeting()
{
    return heard(meetingEvents());
}

FakeSite::Reply scriptedMeeting(std::chrono::milliseconds gap)
{
    FakeSite::Reply reply = FakeSite::Reply::events(meetingEvents(), true);
    // Each event is its own chunk, written `gap` apart.
    reply.chunkGap = gap;
    reply.keepAliveEvery = 15s;
    return reply;
}

std::string meetingEnd()
{
    // A full snapshot: it stands whatever part of the meeting a stream had reached.
    const SessionModel demo = heard(demoEvents());
    J snapshot = demo.snapshot;
    snapshot["turns"].push_back(lastLine().turn);
    snapshot["final"] = finalNotes(snapshot);
    // The order is the full snapshot, then a sync whose patchSeq is one past the demo's, then the
    // finished marker. All three are sent without event names.
    return event("", snapshot) + event("sync", {{"patchSeq", demo.patchSeq + 1}}) + event("", {{"finished", true}});
}

std::string meetingAgent()
{
    for (const AgentCard& card : heard(demoEvents()).cards())
        if (card.kind.empty()) return card.agent;
    return {};
}

FakeSite::Reply meetingTranslation(const FakeSite::Request& request)
{
    const J body = Json::parse(request.body).value_or(J::object());
    const auto language = kTranslations.find(Json::str(Json::at(body, "lang")));
    const J* turns = Json::at(body, "turns");
    J translations = J::object();
    // For {"lang":"de","turns":[2,9]} only "2" is answered, with the second German entry, because
    // 9 is out of range. An unknown language or a missing turns array gives an empty object.
    if (language != kTranslations.end() && turns && turns->is_array())
        for (const J& number : *turns) {
            const auto t = Json::integer(&number);
            if (t && *t >= 1 && *t <= std::int64_t(language->second.size()))
                translations[std::to_string(*t)] = language->second[size_t(*t - 1)];
        }
    return FakeSite::Reply::json(Json::compact({{"translations", translations}}));
}

void finishAfterStop(FakeSite& site, const std::string& token, std::chrono::milliseconds writing)
{
    const std::string events = "/api/live/" + token + "/events";
    // site is captured by reference, so it must outlive this handler. Only an "endStream" message
    // starts the wait, and each such message starts its own timer.
    site.onText(audioPath(token), [&site, events, writing](const std::string& text) {
        const auto message = Json::parse(text);
        if (!message || Json::str(Json::at(*message, "type")) != "endStream") return;
        // On the site's thread, whose event loop runs the timer.
        QTimer::singleShot(writing, [&site, events] {
            // The snapshot is pushed before the streams end, so open event streams carry it before
            // they close.
            site.push(events, meetingEnd());
            site.endStreams(events);
        });
    });
}

}  // namespace norvex::test
