#pragma once

#include "audio/FrameSink.h"
#include "platform/net/WebSocket.h"
#include "util/Json.h"
#include "util/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace norvex {

// The audio socket of one recording: carries the mixed audio and control texts to the session and
// brings back readiness, warnings, the meeting bot, pause and resume, and the voice agent's speech.
// The socket lives on the link's queue ("norvex.link"); never reconnects.
class SessionLink final : public FrameSink, public std::enable_shared_from_this<SessionLink> {
public:
    struct VoiceEvent {
        enum class Kind { audio, say, cut };
        Kind kind = Kind::cut;
        Bytes audio;           // audio: 16-bit PCM as the site sent it
        int sampleRateHz = 0;  // audio
        std::string state;     // say: "start", "end" or another text
        bool operator==(const VoiceEvent&) const = default;
    };

    struct Dependencies {
        std::shared_ptr<WebSocketFactory> sockets;
        std::shared_ptr<Scheduler> queue;  // "norvex.link"; a SerialQueue in the app, so the socket can live on it
        std::shared_ptr<Scheduler> main;
        std::function<bool()> outputIsHeadphones;  // read once, at creation
    };

    // Main thread. No link unless `page` is a session page ("/r/" + token) of one of ORIGINS.
    static std::shared_ptr<SessionLink> make(const std::string& page, Dependencies dependencies);
    ~SessionLink() override;

    const std::string& page() const { return page_; }
    const std::string& screen() const { return screen_; }  // the picture socket's address
    const std::string& token() const { return token_; }
    const std::string& site() const { return site_; }
    const std::string& audioAddress() const { return audio_; }

    // Set before open(). onVoice runs on the link's queue; the others on the main thread. `lost`:
    // the socket had opened and then ended without the site closing it (no close frame, or the
    // site's server going away), so the site did not end the session.
    std::function<void(const std::string& why, bool lost)> onEnded;
    std::function<void(const std::string& text)> onWarning;
    std::function<void(const std::string& bot)> onBot;
    std::function<void(const std::string& kind)> onControl;
    std::function<void()> onReady;
    std::function<void(const VoiceEvent&)> onVoice;

    // Main thread, once: opens the socket and starts receiving.
    void open();

    // FrameSink: any thread; the work happens on the link's queue in call order.
    void send(const Bytes& frame) override;
    void sendBuffered(Bytes chunk, std::function<void(bool)> done) override;
    void announce(std::int64_t preroll, std::int64_t agoMs) override;

    // Any thread. Sends {"type":kind} ("pause" or "resume").
    void control(const std::string& kind);
    // Any thread. Sends the end of stream and closes with 1000 one second after it was written. The
    // pending close keeps the link alive, so the owner may drop it at once.
    void finish();
    // Any thread. Closes with 1000 at once, without the end-of-stream text.
    void closeNow();
    // Any thread but the link's, when the process is about to end without running its event loop
    // again: sends the end of stream and waits until it is written, or `bound` has passed, then
    // starts the close. Whether it was written in time.
    bool finishBeforeExit(Millis bound);

private:
    SessionLink(Dependencies dependencies);

    // Link queue.
    void takeText(const std::string& text);
    void takeVoiceAudio(const Json::Value& message);
    void takeClosed(const WebSocketClosed& closed);
    void sendText(const std::string& text, std::function<void(bool)> done = nullptr);
    void closeAndRelease();
    void releaseKeepAlive();
    void onMain(std::function<void()> step);

    const Dependencies deps_;
    std::string page_, screen_, token_, site_, audio_;

    // Link queue only.
    std::shared_ptr<WebSocket> socket_;
    bool opened_ = false;
    bool ready_ = false;
    int inflight_ = 0;
    bool cutHeld_ = false;
    bool ended_ = false;
    bool warnedBadChunk_ = false;
    std::shared_ptr<SessionLink> keepAlive_;  // set while a close is on its way out
    TimerHandle closeGuard_;
};

}  // namespace norvex
