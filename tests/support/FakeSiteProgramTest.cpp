#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#include <csignal>
#include <filesystem>
#include <string>

namespace {

QString program()
{
    return QStringLiteral(NORVEX_FAKE_SITE_PROGRAM);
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
        site.start(program(), {port});
        QByteArray output;
        const QRegularExpression certificate("SSL_CERT_FILE=(\\S+)");
        QRegularExpressionMatch found;
        while (!(found = certificate.match(QString::fromUtf8(output))).hasMatch() && site.waitForReadyRead(60000))
            output += site.readAllStandardOutput();
        ASSERT_TRUE(found.hasMatch()) << signal << ": " << output.toStdString();
        // The CA file lives in <folder>/tls/ca.pem.
        const std::filesystem::path folder =
            std::filesystem::path(found.captured(1).toStdString()).parent_path().parent_path();
        ASSERT_TRUE(std::filesystem::exists(folder / "tls" / "ca.key")) << folder;

        ::kill(static_cast<pid_t>(site.processId()), std::string(signal) == "SIGINT" ? SIGINT : SIGTERM);
        ASSERT_TRUE(site.waitForFinished(60000)) << signal;
        EXPECT_EQ(site.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_FALSE(std::filesystem::exists(folder)) << signal << ": " << folder;
    }
}
