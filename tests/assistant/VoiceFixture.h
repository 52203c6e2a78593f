/*
 * Fixture for VoiceSession tests on the shared SiteFixture: the session's microphone check reads
 * micInstalled, and helpers script live-session answers, offer voice agents under a stored key,
 * start the session and count requests to an address.
 */
#pragma once

#include "SiteFixture.h"
#include "assistant/VoiceSession.h"

namespace norvex::test {

// A session's voice agent on the fake site.
struct VoiceFixture : SiteFixture {
    bool micInstalled = false;
    // The lambda reads micInstalled at each call, so a test can change it after the session is
    // built.
    VoiceSession voice{main, [this] { return micInstalled; }};

    void script(const std::string& method, const std::string& rest, const std::string& json, int status = 200)
    {
        http->replyFromNow(method, live(rest), HttpResponse{status, json});
    }
    void offerAgents(const std::string& json)
    {
        storeKey("k");
        http->replyFromNow("GET", site("/api/me/voice-agents"), HttpResponse{200, json});
    }
    void start()
    {
        voice.start(provider());
        settle();
    }
    // Starts the session with `reply` as its voice state.
    void state(const std::string& reply)
    {
        script("GET", "/voice", reply);
        start();
    }
    size_t requestsTo(const std::string& url) const
    {
        size_t n = 0;
        for (const auto& request : http->requests()) n += request.url == url;
        return n;
    }
};

}  // namespace norvex::test
