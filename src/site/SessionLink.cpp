/*
 * Keeps one WebSocket to a session's audio address. All socket work is posted to the link's queue,
 * and every callback except onVoice is posted on to the main thread. make reads the page and
 * builds the addresses, open creates the socket, and incoming texts are sorted by takeText into
 * readiness, warnings, bot ids, pause and resume, and voice events. Frames and texts go out
 * through send, sendBuffered and sendText. finish, closeNow and finishBeforeExit end the socket;
 * the first two hold a reference to the link itself until the close is reported or a guard timer
 * fires.
 */
#include "site/SessionLink.h"

#include "site/SessionPage.h"
#include "site/TokenRedaction.h"

#include "util/Log.h"
#include "util/ProcessConstants.h"
#include "util/ShortText.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <future>

namespace norvex {

namespace {

// This is the wait between the end-of-stream text being written and the close being sent.
constexpr Millis kCloseAfterEndOfStream{1000};
// How long a closing socket may take to hear the site's answer before it is let go.
constexpr Millis kCloseGuard{5000};
// These are the binary frames that send() has handed to the socket and that have not yet reported
// back; past this count, new frames are dropped rather than queued.
constexpr int kMaxFramesInFlight = 3;
constexpr int kNormalClosure = 1000;
// Close codes of a server that goes away or restarts, rather than of a site ending the session.
constexpr int kGoingAway = 1001;
constexpr int kServiceRestart = 1012;
// The site's messages are flat objects of a few values; a voice chunk is one long string.
constexpr std::size_t kMostMessageValues = 1024;

// The text needs a length that is a multiple of 4 and at most two trailing "=", with every other
// character in the standard alphabet. For example, "QQ==" passes with padding 2, while "===="
// fails: npos + 1 wraps to 0, giving padding 4. An "=" in the middle, "-" and "_" all fail, and an
// empty text passes.
bool isStrictBase64(const std::string& text)
{
    if (text.size() % 4 != 0) return false;
    const size_t padding = text.size() - std::min(text.size(), text.find_last_not_of('=') + 1);
    if (padding > 2) return false;
    for (size_t i = 0; i < text.size() - padding; ++i) {
        const char c = text[i];
        const bool inAlphabet =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!inAlphabet) return false;
    }
    return true;
}

std::optional<Bytes> decodeBase64(const std::string& text)
{
    if (!isStrictBase64(text)) return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(text), QByteArray::AbortOnBase64DecodingErrors);
    // The result converts to false when Qt's own decoding failed.
    if (!decoded) return std::nullopt;
    return Bytes(decoded.decoded.begin(), decoded.decoded.end());
}

// A rate that is an integral JSON number, else RATE.
int sampleRateOf(const Json::Value* value)
{
    const std::optional<double> number = Json::number(value);
    // Only a whole number within ±1e9 is cast, so it fits an int: 48000.0 gives 48000, while
    // 44100.5, a string or a missing value gives RATE.
    if (number && std::floor(*number) == *number && std::fabs(*number) <= 1e9) return static_cast<int>(*number);
    return static_cast<int>(RATE);
}

}  // namespace

SessionLink::SessionLink(Dependencies dependencies) : deps_(std::move(dependencies)) {}

std::shared_ptr<SessionLink> SessionLink::make(const std::string& page, Dependencies dependencies)
{
    const std::optional<SessionPage> session = readSessionPage(page);
    // A page that is not a session page gives no link.
    if (!session) return nullptr;
    const std::string& authority = session->authority;
    const std::string& site = session->site;
    const std::string& token = session->token;

    // The headphones check is optional and read only here; its answer becomes part of the audio
    // address.
    const bool headphones = dependencies.outputIsHeadphones && dependencies.outputIsHeadphones();
    const std::string base = "wss://" + authority + "/api/live/" + token;
    // For token "abc" and headphones this ends in "/api/live/abc/audio?play=1&phones=1".
    const std::string audio = base + "/audio?play=1" + (headphones ? "&phones=1" : "");
    const std::string screen = base + "/screen";
    for (const std::string& address : {audio, screen}) {
        if (!QUrl(QString::fromStdString(address), QUrl::StrictMode).isValid()) return nullptr;
    }

    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<SessionLink> link(new SessionLink(std::move(dependencies)));
    link->page_ = page;
    link->screen_ = screen;
    link->token_ = token;
    link->site_ = site;
    link->audio_ = audio;
    return link;
}

SessionLink::~SessionLink()
{
    // The destructor may run on whichever thread drops the last reference, so the socket is moved
    // into a step on the queue.
    closeGuard_.cancel();
    // The socket ends on its own thread, and never inside one of its own callbacks.
    if (socket_) deps_.queue->post([socket = std::move(socket_)]() mutable { socket.reset(); });
}

void SessionLink::onMain(std::function<void()> step)
{
    deps_.main->post(std::move(step));
}

void SessionLink::open()
{
    deps_.queue->post([self = shared_from_this()] {
        // A second open() does nothing.
        if (self->socket_) return;
        std::weak_ptr<SessionLink> weak = self;
        WebSocketCallbacks callbacks;
        // The callbacks hold the link weakly because the link owns the socket, and a strong
        // capture would keep both alive.
        callbacks.onOpen = [weak] {
            if (auto link = weak.lock()) link->opened_ = true;
        };
        callbacks.onText = [weak](std::string text) {
            if (auto link = weak.lock()) link->takeText(text);
        };
        callbacks.onBinary = [](std::string) {};
        callbacks.onClosed = [weak](const WebSocketClosed& closed) {
            if (auto link = weak.lock()) link->takeClosed(closed);
        };
        self->socket_ = self->deps_.sockets->make(std::move(callbacks));
        // Only the audio address is opened; the screen address is only kept for callers.
        self->socket_->open(self->audio_);
    });
}

void SessionLink::takeText(const std::string& text)
{
    // Any text containing the quoted word counts as readiness, before any JSON parsing.
    if (text.find("\"ready\"") != std::string::npos) {
        ready_ = true;
        // ready is already set here, so frames sent from inside onReady go out.
        onMain([weak = weak_from_this()] {
            if (auto link = weak.lock(); link && link->onReady) link->onReady();
        });
        return;
    }
    // Parsing is capped at kMostMessageValues values.
    const std::optional<Json::Value> message = Json::parse(text, kMostMessageValues);
    if (!message || !message->is_object()) return;
    const Json::Value* type = Json::at(*message, "type");
    // Messages without a string "type" are tried as voice audio.
    if (!type || !type->is_string()) {
        takeVoiceAudio(*message);
        return;
    }
    const std::string kind = type->get_ref<const std::string&>();
    // A member pointer lets warning, bot and control share one path. The callback is read only
    // when the step runs on main, so its value at that moment is used.
    auto postText = [this](std::function<void(const std::string&)> SessionLink::*callback, std::string value) {
        onMain([weak = weak_from_this(), callback, value = std::move(value)] {
            if (auto link = weak.lock(); link && (link.get()->*callback)) (link.get()->*callback)(value);
        });
    };
    if (kind == "warning" || kind == "bot") {
        const Json::Value* value = Json::at(*message, kind == "warning" ? "text" : "bot");
        if (!value || !value->is_string()) return;
        const std::string& text = value->get_ref<const std::string&>();
        // A warning is shown and logged; a bot's id is only compared.
        postText(kind == "warning" ? &SessionLink::onWarning : &SessionLink::onBot,
                 kind == "warning" ? shortText(text) : text);
    } else if (kind == "pause" || kind == "resume") {
        postText(&SessionLink::onControl, kind);
    } else if (kind == "voice_cut") {
        // Audio chunks are dropped from here until a voice_say with state "start" arrives.
        cutHeld_ = true;
        // onVoice is called directly, on the link's queue, so it stays in order with the audio.
        if (onVoice) onVoice(VoiceEvent{VoiceEvent::Kind::cut, {}, 0, ""});
    } else if (kind == "voice_say") {
        const Json::Value* state = Json::at(*message, "state");
        if (!state || !state->is_string()) return;
        const std::string value = state->get<std::string>();
        if (value == "start") cutHeld_ = false;
        if (onVoice) onVoice(VoiceEvent{VoiceEvent::Kind::say, {}, 0, value});
    }
}

void SessionLink::takeVoiceAudio(const Json::Value& message)
{
    const Json::Value* trigger = Json::at(message, "trigger");
    // Only the bot's output audio is taken; other untyped messages are ignored.
    if (!trigger || !trigger->is_string() || trigger->get_ref<const std::string&>() != "realtime_audio.bot_output")
        return;
    const Json::Value* data = Json::at(message, "data");
    if (!data || !data->is_object()) return;
    const Json::Value* chunk = Json::at(data, "chunk");
    if (!chunk || !chunk->is_string()) return;
    std::optional<Bytes> audio = decodeBase64(chunk->get_ref<const std::string&>());
    if (!audio) {
        // This is logged once per link, however many bad chunks follow.
        if (!warnedBadChunk_) log("voice: dropped audio that is not Base64");
        warnedBadChunk_ = true;
        return;
    }
    // The chunk is decoded before the held check, so a bad chunk still gets its warning.
    if (cutHeld_ || !onVoice) return;
    onVoice(VoiceEvent{VoiceEvent::Kind::audio, std::move(*audio), sampleRateOf(Json::at(data, "sample_rate")), ""});
}

void SessionLink::takeClosed(const WebSocketClosed& closed)
{
    // Only the first close report counts.
    if (ended_) return;
    ended_ = true;
    // The site's reason or the transport's description, either of which may quote the site.
    const std::string& said = closed.reason.empty() ? closed.errorDescription : closed.reason;
    // The token is removed before the text is logged.
    log("session socket closed: " + shortText(withoutToken(said, token_)));
    const std::string why = closed.reason.empty() ? "The session ended." : shortText(closed.reason);
    // A close is lost only after the socket opened, and only with no close frame (code 0), 1001 or
    // 1012. For example, code 1000 gives false, and so does code 0 before onOpen.
    const bool lost = opened_ && (closed.code == 0 || closed.code == kGoingAway || closed.code == kServiceRestart);
    onMain([weak = weak_from_this(), why, lost] {
        if (auto link = weak.lock(); link && link->onEnded) link->onEnded(why, lost);
    });
    // Ends the hold taken by finish() or closeNow() and cancels the guard.
    if (keepAlive_) releaseKeepAlive();
}

void SessionLink::send(const Bytes& frame)
{
    deps_.queue->post([self = shared_from_this(), frame]() {
        // Frames are dropped before readiness, without a socket, or once 3 are unconfirmed. The
        // count goes down on every completion, whether or not the send succeeded.
        if (!self->ready_ || !self->socket_ || self->inflight_ >= kMaxFramesInFlight) return;
        ++self->inflight_;
        std::weak_ptr<SessionLink> weak = self;
        self->socket_->sendBinary(std::string(frame.begin(), frame.end()), [weak](bool) {
            if (auto link = weak.lock()) --link->inflight_;
        });
    });
}

void SessionLink::sendBuffered(Bytes chunk, std::function<void(bool)> done)
{
    deps_.queue->post([self = shared_from_this(), chunk = std::move(chunk), done = std::move(done)]() mutable {
        // Unlike send(), this path is not gated on readiness or on the in-flight cap; it fails at
        // once only when no socket exists.
        if (!self->socket_) {
            done(false);
            return;
        }
        self->socket_->sendBinary(std::string(chunk.begin(), chunk.end()), std::move(done));
    });
}

void SessionLink::announce(std::int64_t preroll, std::int64_t agoMs)
{
    // The text is built by hand; only integers go in, so nothing needs escaping.
    sendText("{\"type\":\"preroll\",\"seconds\":" + std::to_string(preroll) + ",\"agoMs\":" + std::to_string(agoMs) +
             "}");
}

void SessionLink::control(const std::string& kind)
{
    // Json::compact escapes whatever `kind` holds.
    sendText(Json::compact(Json::Value{{"type", kind}}));
}

void SessionLink::sendText(const std::string& text, std::function<void(bool)> done)
{
    deps_.queue->post([self = shared_from_this(), text, done = std::move(done)]() mutable {
        // A no-op stands in so the socket always receives a callable.
        if (!done) done = [](bool) {};
        if (!self->socket_) {
            done(false);
            return;
        }
        self->socket_->sendText(text, std::move(done));
    });
}

void SessionLink::finish()
{
    deps_.queue->post([self = shared_from_this()] {
        // Held until the close has gone out, however early the owner lets go of the link.
        self->keepAlive_ = self;
        // sendText posts another step, so the end of stream goes out after the sends already
        // queued.
        self->sendText("{\"type\":\"endStream\"}", [weak = std::weak_ptr<SessionLink>(self)](bool) {
            auto link = weak.lock();
            if (!link) return;
            // The delay runs on main's timer, then hops back to the queue because socket_ is
            // touched only there. The hold normally keeps the lock working, unless a reported
            // close has already released it.
            link->deps_.main->after(kCloseAfterEndOfStream, [weak] {
                if (auto link = weak.lock()) link->deps_.queue->post([link] { link->closeAndRelease(); });
            });
        });
    });
}

bool SessionLink::finishBeforeExit(Millis bound)
{
    // The promise is shared because the posted step and the waiting caller both use it. On the
    // link's own queue the step could not run until the wait ended.
    auto written = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = written->get_future();
    deps_.queue->post([self = shared_from_this(), written] {
        self->sendText("{\"type\":\"endStream\"}", [self, written](bool sent) {
            // The close is started straight after the write, with no one-second pause. Here `self`
            // keeps the link alive instead of keepAlive_.
            if (self->socket_) self->socket_->close(kNormalClosure, "");
            written->set_value(sent);
        });
    });
    // Returns false if the write failed or `bound` passed first; after a timeout the write and
    // close may still happen later.
    return answer.wait_for(bound) == std::future_status::ready && answer.get();
}

void SessionLink::closeNow()
{
    deps_.queue->post([self = shared_from_this()] {
        // The hold is set before closing so that a close waiting on the site keeps the link.
        self->keepAlive_ = self;
        self->closeAndRelease();
    });
}

void SessionLink::closeAndRelease()
{
    // With no socket, or one already closed, there is nothing to wait for.
    if (!socket_ || socket_->isClosed()) {
        releaseKeepAlive();
        return;
    }
    socket_->close(kNormalClosure, "");
    // The site answers the close and the socket reports it; a site that never does is let go later.
    closeGuard_ = deps_.queue->after(kCloseGuard, [weak = weak_from_this()] {
        if (auto link = weak.lock()) link->releaseKeepAlive();
    });
}

void SessionLink::releaseKeepAlive()
{
    // Cancelling keeps an earlier guard from firing after a later close has been set up.
    closeGuard_.cancel();
    // Let go from a step of its own: this may be the last reference, and the socket that is
    // reporting right now must not end inside its own callback.
    if (keepAlive_) deps_.queue->post([keep = std::move(keepAlive_)] {});
    keepAlive_.reset();
}

}  // namespace norvex
