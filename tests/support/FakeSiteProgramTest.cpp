/*
 * Runs the fake site as its own process and checks it from outside, as a client would: its port
 * argument, its cleanup on signals, and the session it serves. startSite reads standard output
 * until the line naming NORVEX_ORIGINS and SSL_CERT_FILE. The printed CA file is then trusted so
 * that HTTPS requests to the printed origin succeed. send builds requests, while finish and
 * runUntil spin local event loops capped at one minute. The RunningFakeSite fixture starts one
 * process per case with --no-start-delay and terminates it afterwards. Event streams go through
 * SSEParser into a SessionModel, which is compared with the chat, translation, display, agent and
 * meeting pages.
 */
#include "platform/net/TlsTrust.h"
#include "site/SSEParser.h"
#include "site/SessionModel.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocket>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

namespace {

// The program's path comes from the NORVEX_FAKE_SITE_PROGRAM preprocessor definition.
QString program()
{
    return QStringLiteral(NORVEX_FAKE_SITE_PROGRAM);
}

// Starts the program and reads what it prints until the line that points a program at it: the
// origin and the CA file, or nothing when it never came.
struct Printed {
    QString origin;
    QString caFile;
};
Printed startSite(QProcess& site, const QStringList& arguments)
{
    site.start(program(), arguments);
    QByteArray output;
    // Captures the origin and the CA file path as the two runs of non-space text after their
    // names.
    const QRegularExpression settings("NORVEX_ORIGINS=(\\S+) SSL_CERT_FILE=(\\S+)");
    QRegularExpressionMatch found;
    // Matches against all output gathered so far rather than each read, so a line split across
    // reads still matches. The loop stops when a minute passes with no new output or the process
    // ends.
    while (!(found = settings.match(QString::fromUtf8(output))).hasMatch() && site.waitForReadyRead(60000))
        output += site.readAllStandardOutput();
    EXPECT_TRUE(found.hasMatch()) << output.toStdString();
    // With no match both captures are empty, which callers detect through an empty origin or
    // caFile.
    return {found.captured(1), found.captured(2)};
}

// status is 0 when the reply carries no HTTP status, such as after the one-minute wait runs out.
// elapsedMs is read from the caller's clock, so it counts from when that clock started, not from
// this request.
struct Answer {
    int status = 0;
    std::string body;
    qint64 elapsedMs = 0;
};

// Waits for `reply` on the event loop.
Answer finish(QNetworkReply* reply, const QElapsedTimer& clock)
{
    // A reply that has already finished skips the loop; otherwise the loop ends on finished or
    // after 60 s, whichever comes first.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll().toStdString(),
                  clock.elapsed()};
    // Deleted on a later turn of the event loop, after its status and body have been copied into
    // the answer.
    reply->deleteLater();
    return answer;
}

QNetworkReply* send(QNetworkAccessManager& net, const QByteArray& verb, const QString& address,
                    const QByteArray& authorization = {}, const QByteArray& body = "{}")
{
    QNetworkRequest request{QUrl(address)};
    if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
    // Only POST carries a body, with "{}" as the default. Any other verb sends none, so a body
    // passed with GET is dropped.
    if (verb == "POST") request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return net.sendCustomRequest(request, verb, verb == "POST" ? body : QByteArray());
}

// Runs the event loop until `condition` holds, for a minute at most.
bool runUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    // Checks every 20 ms so that queued signals and timers run between checks. The final check is
    // returned, so a condition that turns true right at the deadline still counts.
    while (!condition() && clock.elapsed() < 60000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return condition();
}

// The program running and trusted for the case, at the origin it printed.
struct RunningFakeSite : ::testing::Test {
    QProcess site;
    QString origin;
    QNetworkAccessManager net;

    void SetUp() override
    {
        const Printed printed = startSite(site, {"--no-start-delay"});
        ASSERT_FALSE(printed.origin.isEmpty());
        // Fails the case when the printed CA file yields no certificate; the returned count must
        // be positive.
        ASSERT_GT(norvex::trustCertificatesFromFile(printed.caFile.toStdString()), 0);
        origin = printed.origin;
    }
    void TearDown() override
    {
        // QProcess sends SIGTERM, which the program turns into a normal end of its event loop
        // followed by removal of its temporary folder.
        site.terminate();
        EXPECT_TRUE(site.waitForFinished(60000));
    }
};

// Equals the token the program serves when no TOKEN argument is given.
const QString kToken = "abcdefghijklmnopqrst";

}  // namespace

TEST(FakeSiteProgram, RefusesAPortOutsideOneTo65535)
{
    // Each one fails readPort: too large, zero, negative, trailing text, empty, and a leading
    // space, which std::from_chars does not skip.
    for (const char* port : {"99999", "0", "65536", "-1", "80x", "", " 443"}) {
        QProcess site;
        site.start(program(), {port});
        ASSERT_TRUE(site.waitForFinished(60000)) << port;
        EXPECT_EQ(site.exitCode(), 2) << port;
        EXPECT_TRUE(site.readAllStandardError().contains("PORT must be a number from 1 to 65535")) << port;
    }
}

TEST(FakeSiteProgram, SignalsRemoveTheTemporaryFolderWithTheKey)
{
    // SIGHUP: the terminal that runs it was closed.
    const struct {
        const char* signal;
        int number;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const auto& [signal, number] : cases) {
        // A port that was free a moment ago.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        const QString port = QString::number(probe.serverPort());
        probe.close();

        QProcess site;
        const Printed printed = startSite(site, {port});
        ASSERT_FALSE(printed.caFile.isEmpty()) << signal;
        // The CA file lives in <folder>/tls/ca.pem.
        const std::filesystem::path folder =
            std::filesystem::path(printed.caFile.toStdString()).parent_path().parent_path();
        // ca.key must exist before the signal, so the later absence of the folder shows it was
        // removed rather than never made.
        ASSERT_TRUE(std::filesystem::exists(folder / "tls" / "ca.key")) << folder;

        ::kill(static_cast<pid_t>(site.processId()), number);
        ASSERT_TRUE(site.waitForFinished(60000)) << signal;
        // NormalExit shows the handler quit the event loop instead of the signal killing the
        // process.
        EXPECT_EQ(site.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_FALSE(std::filesystem::exists(folder)) << signal << ": " << folder;
    }
}

// What the recorder meets when tried by hand: the start answered late enough for a pre-roll, a
// short meeting on the event stream with its display, the account check, the page that signing in
// opens, and the deletion.
TEST(FakeSiteProgram, AnswersARecorderTriedByHand)
{
    QProcess site;
    const Printed printed = startSite(site, {});
    ASSERT_FALSE(printed.origin.isEmpty());
    ASSERT_GT(norvex::trustCertificatesFromFile(printed.caFile.toStdString()), 0);
    const QString origin = printed.origin;
    const QString live = origin + "/api/live/abcdefghijklmnopqrst";
    QNetworkAccessManager net;

    QElapsedTimer clock;
    clock.start();
    // The start and the event stream are both sent before any waiting, so the stream is already
    // open while the start is held back.
    QNetworkReply* start = send(net, "POST", origin + "/api/live/start");
    QNetworkReply* events = send(net, "GET", live + "/events");
    std::string stream;
    QObject::connect(events, &QNetworkReply::readyRead, [&] { stream += events->readAll().toStdString(); });

    const Answer started = finish(start, clock);
    EXPECT_EQ(started.status, 201);
    EXPECT_NE(started.body.find(R"("url":"/r/abcdefghijklmnopqrst")"), std::string::npos) << started.body;
    // The program's default start delay is 3 s; 2900 ms leaves room for timer slack.
    EXPECT_GE(started.elapsedMs, 2900);

    // The meeting comes an event at a time, and the stream stays open after it.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Waits until the stream has carried a status event, or until 60 s after the clock
        // started.
        if (stream.find("event: status") != std::string::npos || clock.elapsed() > 60000) loop.quit();
    });
    poll.start(50);
    loop.exec();
    // The site keeps the event stream open after the meeting, so the reply must not have finished.
    EXPECT_FALSE(events->isFinished());
    norvex::SSEParser parser;
    norvex::SessionModel model;
    // All text gathered so far is parsed at once, then applied in order.
    for (const auto& event : parser.feed(stream)) model.apply(event.event, event.data);
    EXPECT_GE(model.turns().size(), 4u);
    EXPECT_EQ(model.cards().size(), 2u);
    EXPECT_FALSE(model.summary().sections.empty());
    ASSERT_EQ(model.displays().size(), 1u);
    const norvex::DisplayMeta display = model.displays()[0];
    // The display file is addressed by its id and its latest revision, for example
    // /displays/<id>/3.json when rev is 3.
    const Answer file = finish(send(net, "GET",
                                    origin + "/r/abcdefghijklmnopqrst/displays/" + QString::fromStdString(display.id) +
                                        "/" + QString::number(display.rev) + ".json"),
                               clock);
    EXPECT_EQ(file.status, 200);
    events->abort();

    // A Bearer key is answered with the account, while the same request without Authorization gets
    // 401.
    const Answer signedIn = finish(send(net, "GET", origin + "/api/device", "Bearer a-device-key"), clock);
    EXPECT_EQ(signedIn.status, 200);
    EXPECT_NE(signedIn.body.find(R"("email":"you@mail.example")"), std::string::npos) << signedIn.body;
    EXPECT_EQ(finish(send(net, "GET", origin + "/api/device"), clock).status, 401);
    const Answer signInPage = finish(send(net, "GET", origin + "/account.html"), clock);
    EXPECT_EQ(signInPage.status, 200);
    EXPECT_NE(signInPage.body.find("now signed in"), std::string::npos) << signInPage.body;
    EXPECT_EQ(finish(send(net, "POST", live + "/discard"), clock).status, 200);

    site.terminate();
    EXPECT_TRUE(site.waitForFinished(60000));
}

// The meeting ends as a meeting does: its last line is said to its end, and once the recording
// sends the end of its audio the session finishes with its notes and the site ends the stream.
TEST_F(RunningFakeSite, TheMeetingFinishesWithItsNotesAfterTheRecordingStops)
{
    QNetworkReply* events = send(net, "GET", origin + "/api/live/" + kToken + "/events");
    norvex::SSEParser parser;
    norvex::SessionModel model;
    bool heardALine = false;
    QObject::connect(events, &QNetworkReply::readyRead, [&] {
        for (const auto& event : parser.feed(events->readAll().toStdString())) model.apply(event.event, event.data);
        heardALine = heardALine || !model.partials.empty();
    });
    // Waits for a partial line to appear and then clear, meaning the last line was said to its
    // end. heardALine stays true once set, so the later clearing still counts.
    ASSERT_TRUE(runUntil([&] { return heardALine && model.partials.empty(); }));
    const size_t turns = model.turns().size();
    EXPECT_FALSE(model.finished);

    QWebSocket audio;
    // The same origin with wss: in place of https:, on the session's audio path with play=1.
    audio.open(QUrl(QString(origin).replace("https:", "wss:") + "/api/live/" + kToken + "/audio?play=1"));
    ASSERT_TRUE(runUntil([&] { return audio.state() == QAbstractSocket::ConnectedState; }));
    // The end-of-audio message that makes the site finish the session and close the event stream.
    audio.sendTextMessage(R"({"type":"endStream"})");
    ASSERT_TRUE(runUntil([&] { return events->isFinished(); }));
    EXPECT_TRUE(model.finished);
    EXPECT_TRUE(model.partialRows().empty());
    // Finishing adds no turns; only partial rows are cleared and the notes become final.
    EXPECT_EQ(model.turns().size(), turns);
    const norvex::SummaryModel notes = model.summary();
    EXPECT_TRUE(notes.final);
    std::set<std::string> sections;
    for (const auto& section : notes.sections) sections.insert(section.id);
    EXPECT_EQ(sections, (std::set<std::string>{"summary", "next_steps", "decisions"}));
}

// What the session's window fetches beside the event stream tells of the same meeting: the
// assistant answers from it, its turns are translated, its display's versions are dated in order,
// and the agent and the people it names are the session's.
TEST_F(RunningFakeSite, TheSessionsPagesTellOfItsMeeting)
{
    QElapsedTimer clock;
    clock.start();
    const QString runs = origin + "/api/runs/" + kToken;
    // Every page must answer 200. A body that does not parse becomes an empty object, so later
    // lookups find defaults rather than fields.
    auto json = [&](const QByteArray& verb, const QString& address, const QByteArray& body = "{}") {
        const Answer answer = finish(send(net, verb, address, {}, body), clock);
        EXPECT_EQ(answer.status, 200) << address.toStdString() << ": " << answer.body;
        return norvex::Json::parse(answer.body).value_or(norvex::Json::Value::object());
    };
    norvex::SSEParser parser;
    norvex::SessionModel meeting;
    // The reference meeting is SessionModel's sample stream, parsed the same way as a live one.
    for (const auto& event : parser.feed(norvex::SessionModel::sampleStream())) meeting.apply(event.event, event.data);

    // A new session's chat starts empty.
    EXPECT_EQ(json("GET", runs + "/chat"), R"({"items":[]})"_json);
    const auto thread = json("POST", runs + "/chat", R"({"text":"How deep is the east berth?"})")["items"];
    ASSERT_EQ(thread.size(), 2u) << thread;
    EXPECT_EQ(thread[0], R"({"role":"user","text":"How deep is the east berth?"})"_json);
    EXPECT_EQ(thread[1]["role"], "assistant");
    EXPECT_NE(thread[1]["text"].get<std::string>().find("7.2 metres"), std::string::npos) << thread;
    ASSERT_EQ(thread[1]["sources"].size(), 1u) << thread;
    // The assistant's single source quotes turn 2 of the reference meeting word for word.
    EXPECT_EQ(thread[1]["sources"][0]["text"], meeting.turnMap.at(2).text);
    EXPECT_EQ(json("GET", runs + "/chat")["items"], thread);

    // Each turn in each language, the figures of turn 2 with it.
    std::set<std::string> translated;
    for (const char* language : {"de", "fr", "es"}) {
        const auto answer =
            json("POST", runs + "/translate", QByteArray(R"({"lang":")") + language + R"(","turns":[1,2,3,4,5]})");
        const auto& translations = answer["translations"];
        EXPECT_EQ(translations.size(), 5u) << language << ": " << answer;
        for (const auto& [turn, text] : translations.items()) translated.insert(text.get<std::string>());
        // Turn 2's figure appears with a decimal comma, 7,2, in every language.
        EXPECT_NE(translations.value("2", "").find("7,2"), std::string::npos) << language << ": " << answer;
    }
    // 15 = 5 turns × 3 languages, all distinct, so no text repeats across turns or languages.
    EXPECT_EQ(translated.size(), 15u);

    const norvex::DisplayMeta display = meeting.displays().at(0);
    std::string previous;
    // Every revision from 1 to the latest is fetched.
    for (int rev = 1; rev <= display.rev; ++rev) {
        const auto version = json("GET", origin + "/r/" + kToken + "/displays/" + QString::fromStdString(display.id) +
                                             "/" + QString::number(rev) + ".json");
        const std::string at = version.value("at", "");
        // Compared as strings, so the stamps must rise strictly. previous starts empty, so any
        // non-empty first stamp passes and a missing "at" fails.
        EXPECT_GT(at, previous) << "version " << rev;
        previous = at;
    }

    std::set<std::string> agents;
    const auto agentList = json("GET", runs + "/agents");
    for (const auto& agent : agentList["agents"]) agents.insert(agent.value("name", ""));
    std::set<std::string> named = {display.agent};
    for (const auto& card : meeting.cards())
        if (card.kind.empty()) named.insert(card.agent);
    for (const std::string& agent : named) EXPECT_TRUE(agents.contains(agent)) << agent;
    std::set<std::string> people;
    const auto calendar = json("GET", runs + "/meeting");
    for (const auto& person : calendar["meeting"]["attendees"]) people.insert(person.value("name", ""));
    // Every speaker of the reference meeting must be an attendee on the meeting page.
    for (const auto& turn : meeting.turns()) EXPECT_TRUE(people.contains(turn.speaker)) << turn.speaker;
}
