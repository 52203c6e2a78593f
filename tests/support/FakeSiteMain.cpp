// The fake site as a program: serves one session so the recorder can be tried by hand.
//   norvex-fake-site [PORT [TOKEN]]
#include "support/FakeSite.h"
#include "support/FakeSiteSession.h"
#include "support/FakeSiteSessionStore.h"
#include "support/TestCertificates.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

using norvex::test::FakeSite;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const auto port = static_cast<std::uint16_t>(argc > 1 ? std::atoi(argv[1]) : 0);
    const std::string token = argc > 2 ? argv[2] : "abcdefghijklmnopqrst";

    FakeSite site(port);
    if (site.origin().empty()) {
        std::fprintf(stderr, "norvex-fake-site: could not listen\n");
        return 1;
    }
    const std::string live = "/api/live/" + token;
    site.greet(live + "/audio", R"({"type":"ready"})");
    FakeSite::Reply events = FakeSite::Reply::events(
        {": hello\n\n",
         "data: {\"turns\":[],\"research\":[],\"displays\":{\"d1\":{\"agent\":\"Researcher\",\"title\":\"Findings\","
         "\"rev\":2,\"turn\":2}}}\n\n",
         "event: sync\ndata: {\"patchSeq\":0}\n\n"},
        true);
    events.keepAliveEvery = std::chrono::milliseconds(15000);
    site.reply("GET", live + "/events", events);
    site.reply("POST", live + "/mic-speech", FakeSite::Reply::text(204, "", "text/plain"));
    norvex::test::serveSessionStore(site, token);
    norvex::test::answerStart(site, {token});

    std::printf("origin:   %s\n", site.origin().c_str());
    std::printf("page:     %s/r/%s\n", site.origin().c_str(), token.c_str());
    std::printf("run the app with:\n  NORVEX_ORIGINS=%s SSL_CERT_FILE=%s\n", site.origin().c_str(),
                norvex::test::TestCertificates::get().caFile.c_str());
    std::fflush(stdout);
    return application.exec();
}
