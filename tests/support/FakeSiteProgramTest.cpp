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

#include <csignal>
#include <filesystem>
#include <string>

namespace {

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
    const QRegularExpression settings("NORVEX_ORIGINS=(\\S+) SSL_CERT_FILE=(\\S+)");
    QRegularExpressionMatch found;
    while (!(found = settings.match(QString::fromUtf8(output))).hasMatch() && site.waitForReadyRead(60000))
        output += site.readAllStandardOutput();
    EXPECT_TRUE(found.hasMatch()) << output.toStdString();
    return {found.captured(1), found.captured(2)};
}

struct Answer {
    int status = 0;
    std::string body;
    qint64 elapsedMs = 0;
};

// Waits for `reply` on the event loop.
Answer finish(QNetworkReply* reply, const QElapsedTimer& clock)
{
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll().toStdString(),
                  clock.elapsed()};
    reply->deleteLater();
    return answer;
}

QNetworkReply* send(QNetworkAccessManager& net, const QByteArray& verb, const QString& address,
                    const QByteArray& authorization = {})
{
    QNetworkRequest request{QUrl(address)};
    if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
    if (verb == "POST") request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return net.sendCustomRequest(request, verb, verb == "POST" ? QByteArray("{}") : QByteArray());
}

}  // namespace

TEST(FakeSiteProgram, RefusesAPortOutsideOneTo65535)
{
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
    for (const char* signal : {"SIGTERM", "SIGINT"}) {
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
        ASSERT_TRUE(std::filesystem::exists(folder / "tls" / "ca.key")) << folder;

        ::kill(static_cast<pid_t>(site.processId()), std::string(signal) == "SIGINT" ? SIGINT : SIGTERM);
        ASSERT_TRUE(site.waitForFinished(60000)) << signal;
        EXPECT_EQ(site.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_FALSE(std::filesystem::exists(folder)) << signal << ": " << folder;
    }
}

// What the recorder meets when tried by hand: the start answered late enough for a pre-roll, a
// short meeting on the event stream with its display, the account check and the deletion.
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
    QNetworkReply* start = send(net, "POST", origin + "/api/live/start");
    QNetworkReply* events = send(net, "GET", live + "/events");
    std::string stream;
    QObject::connect(events, &QNetworkReply::readyRead, [&] { stream += events->readAll().toStdString(); });

    const Answer started = finish(start, clock);
    EXPECT_EQ(started.status, 201);
    EXPECT_NE(started.body.find(R"("url":"/r/abcdefghijklmnopqrst")"), std::string::npos) << started.body;
    EXPECT_GE(started.elapsedMs, 2900);

    // The meeting comes an event at a time, and the stream stays open after it.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (stream.find("event: status") != std::string::npos || clock.elapsed() > 60000) loop.quit();
    });
    poll.start(50);
    loop.exec();
    EXPECT_FALSE(events->isFinished());
    norvex::SSEParser parser;
    norvex::SessionModel model;
    for (const auto& event : parser.feed(stream)) model.apply(event.event, event.data);
    EXPECT_GE(model.turns().size(), 4u);
    EXPECT_EQ(model.cards().size(), 2u);
    EXPECT_FALSE(model.summary().sections.empty());
    ASSERT_EQ(model.displays().size(), 1u);
    const norvex::DisplayMeta display = model.displays()[0];
    const Answer file = finish(send(net, "GET",
                                    origin + "/r/abcdefghijklmnopqrst/displays/" + QString::fromStdString(display.id) +
                                        "/" + QString::number(display.rev) + ".json"),
                               clock);
    EXPECT_EQ(file.status, 200);
    events->abort();

    const Answer signedIn = finish(send(net, "GET", origin + "/api/device", "Bearer a-device-key"), clock);
    EXPECT_EQ(signedIn.status, 200);
    EXPECT_NE(signedIn.body.find(R"("email":"you@mail.example")"), std::string::npos) << signedIn.body;
    EXPECT_EQ(finish(send(net, "GET", origin + "/api/device"), clock).status, 401);
    EXPECT_EQ(finish(send(net, "POST", live + "/discard"), clock).status, 200);

    site.terminate();
    EXPECT_TRUE(site.waitForFinished(60000));
}
