#include "support/FakeSiteSession.h"

namespace norvex::test {

std::string audioPath(const std::string& token)
{
    return "/api/live/" + token + "/audio";
}

void answerStart(FakeSite& site, const SessionScript& script)
{
    std::string body = R"({"url":"/r/)" + script.token + "\"";
    if (script.claim) body += R"(,"claim":")" + *script.claim + "\"";
    body += std::string(R"(,"keep":{"video":)") + (script.keepVideo ? "true" : "false") + "}}";
    site.reply("POST", "/api/live/start", FakeSite::Reply::json(body, 201));
}

void scriptSession(FakeSite& site, const SessionScript& script)
{
    const std::string live = "/api/live/" + script.token;
    answerStart(site, script);
    site.greet(audioPath(script.token), R"({"type":"ready"})", script.readyAfter);
    if (script.countFramesOnly) site.countFramesOnly(audioPath(script.token));
    site.reply("GET", live + "/events",
               FakeSite::Reply::events({": hello\n\n", "data: {\"turns\":[],\"research\":[]}\n\n",
                                        "event: sync\ndata: {\"patchSeq\":0}\n\n"},
                                       true));
    site.reply("POST", live + "/mic-speech", FakeSite::Reply::text(204, "", "text/plain"));
    site.reply("POST", live + "/discard", FakeSite::Reply::json("{}"));
}

}  // namespace norvex::test
