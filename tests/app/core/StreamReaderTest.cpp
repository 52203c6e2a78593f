// The program's "--stream-test" reader against the fake site, as a user runs it: no display, the
// site's certificate trusted through SSL_CERT_FILE.
#include "support/FakeSite.h"
#include "support/FakeSiteSessionStore.h"
#include "support/TestCertificates.h"
#include "support/TestToken.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <string>

using namespace norvex::test;

using norvex::test::kToken;

namespace {

// exitCode stays -1 when the program times out or does not exit normally, and lines holds the
// non-empty lines of stdout.
struct ReaderRun {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string errors;
};

ReaderRun runReader(const QStringList& arguments)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SSL_CERT_FILE", QString::fromStdString(TestCertificates::get().caFile));
    environment.remove("DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(NORVEX_AUDIO_PROGRAM), QStringList{"--stream-test"} + arguments);
    ReaderRun run;
    // The fake site answers from this process's own thread, so waiting here blocks nothing.
    if (!program.waitForFinished(60000)) return run;
    // A crash maps to -1, so it never matches an expected status.
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    // Splitting leaves an empty piece after the final newline; such pieces are dropped.
    for (const QByteArray& line : program.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) run.lines.push_back(line.toStdString());
    run.errors = program.readAllStandardError().toStdString();
    return run;
}

}  // namespace

TEST(StreamReader, AGivenSessionPageIsFollowedOnItsSiteAndPrintsOneLineASecond)
{
    FakeSite site;
    ASSERT_FALSE(site.origin().empty());
    const std::string live = std::string("/api/live/") + kToken;
    serveSessionStore(site, kToken);
    site.reply("GET", live + "/events",
               FakeSite::Reply::events(
                   {": hello\n\n",
                    "data: {\"turns\":[{\"t\":1,\"speaker\":\"Ana\",\"start\":0,\"text\":\"Hello.\"}],"
                    "\"research\":[],\"report\":{\"title\":\"T\",\"sections\":[{\"id\":\"summary\",\"items\":"
                    "[{\"text\":\"A\"},{\"text\":\"B\"}]},{\"id\":\"next_steps\",\"items\":[{\"text\":\"C\"}]}]}}\n\n",
                    "event: sync\ndata: {\"patchSeq\":0}\n\n"},
                   true));

    // The arguments are the page URL, the token and "3"; the test expects three printed lines.
    const ReaderRun run =
        runReader({QString::fromStdString(site.origin() + "/r/" + kToken), QString::fromStdString(kToken), "3"});

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 3u) << run.errors;
    // The last line counts turns, research cards and the items in each report section: two under
    // summary and one under next_steps.
    EXPECT_EQ(run.lines.back(),
              R"(turns 1 cards 0 summary ["summary:2", "next_steps:1"] connected true finished false)");
    const auto streams = site.requests("GET", live + "/events");
    ASSERT_FALSE(streams.empty()) << "the stream is read on the page's site, not under the page";
    EXPECT_FALSE(streams[0].hasHeader("Authorization")) << "no device key goes to a site from the command line";
}

TEST(StreamReader, AnythingButAnHttpsUrlWithAHostEndsWithStatusTwo)
{
    // Plain http, text with no scheme, https with no host, and another scheme must each exit with
    // 2, print nothing to stdout, and write exactly one line to stderr.
    for (const char* url : {"http://127.0.0.1/r/x", "not a url", "https:///r/x", "ftp://example.com"}) {
        const ReaderRun run = runReader({url, QString::fromStdString(kToken), "1"});
        EXPECT_EQ(run.exitCode, 2) << url;
        EXPECT_TRUE(run.lines.empty()) << url;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << url << ": " << run.errors;
    }
}
