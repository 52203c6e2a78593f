/*
 * Registers the fake site's answers for a recording session: the start request, the audio socket's
 * greeting, the event stream, owner speech and deletion. For hand tries it also adds the scripted
 * meeting, chat, store, display and account check. scriptSession builds on answerStart and
 * audioPath, and serveTryOut builds on scriptSession with the same token. All of these only
 * register replies and handlers on the site, and nothing is sent until a client calls.
 */
#include "support/FakeSiteSession.h"

#include "support/FakeSiteSessionChat.h"
#include "support/FakeSiteSessionMeeting.h"
#include "support/FakeSiteSessionStore.h"

#include <string>

using namespace std::chrono_literals;

namespace norvex::test {

namespace {

// Long enough to see the window wait for the notes.
constexpr std::chrono::milliseconds kNotesWriting = 3s;

// The page that signing in opens in the browser; the account check signs any device key in.
constexpr char kSignedInPage[] =
    "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Signed in</title></head>\n"
    "<body><h1>Signed in</h1><p>norvex on this computer is now signed in to the fake site's account.\n"
    "You can close this page and go back to the app.</p></body></html>\n";

}  // namespace

std::string audioPath(const std::string& token)
{
    // greet and countFramesOnly here and the text handler in finishAfterStop all reach the audio
    // socket through this helper, so they stay on the same path.
    return "/api/live/" + token + "/audio";
}

void answerStart(FakeSite& site, const SessionScript& script)
{
    // The body is built by hand. With token "abc", claim "k" and keepVideo false it reads
    // {"url":"/r/abc","claim":"k","keep":{"video":false}}, and when there is no claim the claim
    // field is left out.
    std::string body = R"({"url":"/r/)" + script.token + "\"";
    if (script.claim) body += R"(,"claim":")" + *script.claim + "\"";
    body += std::string(R"(,"keep":{"video":)") + (script.keepVideo ? "true" : "false") + "}}";
    FakeSite::Reply reply = FakeSite::Reply::json(body, 201);
    reply.delay = script.startDelay;
    site.reply("POST", "/api/live/start", reply);
}

void scriptSession(FakeSite& site, const SessionScript& script)
{
    const std::string live = "/api/live/" + script.token;
    answerStart(site, script);
    site.greet(audioPath(script.token), R"({"type":"ready"})", script.readyAfter);
    if (script.countFramesOnly) site.countFramesOnly(audioPath(script.token));
    site.reply(
        "GET", live + "/events",
        script.events.value_or(FakeSite::Reply::events(
            {": hello\n\n", "data: {\"turns\":[],\"research\":[]}\n\n", "event: sync\ndata: {\"patchSeq\":0}\n\n"},
            true)));
    site.reply("POST", live + "/mic-speech", FakeSite::Reply::text(204, "", "text/plain"));
    site.reply("POST", live + "/discard", FakeSite::Reply::json("{}"));
}

FakeSite::Reply accountCheckReply(const FakeSite::Request& request)
{
    const std::string authorization = request.header("Authorization");
    // A header without the "Bearer " prefix gets 401, and so does the bare prefix (7 characters)
    // with no key after it. Any other key, such as "Bearer x", gets the account.
    if (!authorization.starts_with("Bearer ") || authorization.size() == 7)
        return FakeSite::Reply::json(R"({"error":"not signed in"})", 401);
    return FakeSite::Reply::json(R"({"email":")" + std::string(kAccountEmail) +
                                 R"(","keepAudio":true,"keepVideo":false,"name":"Alex Morgan"})");
}

void serveTryOut(FakeSite& site, const std::string& token, std::chrono::milliseconds startDelay)
{
    SessionScript script;
    script.token = token;
    script.startDelay = startDelay;
    // The meeting's events are written 2 seconds apart, replacing the empty session's stream that
    // scriptSession would otherwise use.
    script.events = scriptedMeeting(2s);
    scriptSession(site, script);
    finishAfterStop(site, token, kNotesWriting);
    serveSessionStore(site, token,
                      {.attendees = {"Hanne", "Mirek", "Solveig"},
                       .agentName = meetingAgent(),
                       .agentInstructions = "Questions the claims and figures people state.",
                       .translate = meetingTranslation});
    serveDisplay(site, token, "L1", 3);
    serveChat(site, token);
    site.respond("GET", "/api/device", accountCheckReply);
    site.reply("GET", "/account.html", FakeSite::Reply::text(200, kSignedInPage, "text/html; charset=utf-8"));
}

}  // namespace norvex::test
