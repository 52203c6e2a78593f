#pragma once

#include "platform/net/WebSocket.h"

#include <cstdint>
#include <deque>
#include <memory>

class QSslSocket;
class QWebSocket;

namespace norvex {

// WebSocket on QtWebSockets. QWebSocket reports no per-message completion, so sends complete in
// order once the transport has taken their bytes: the plaintext through the TLS layer, then the
// ciphertext into the kernel.
class QtWebSocket final : public WebSocket {
public:
    explicit QtWebSocket(WebSocketCallbacks callbacks);
    ~QtWebSocket() override;

    void open(const std::string& url) override;
    void sendText(std::string text, std::function<void(bool)> done) override;
    void sendBinary(std::string bytes, std::function<void(bool)> done) override;
    void close(int code, const std::string& reason) override;
    bool isClosed() const override { return closed_; }

private:
    struct PendingSend {
        std::int64_t plainMark;
        std::int64_t encryptedMark;  // -1 until the plaintext has been encrypted
        std::function<void(bool)> done;
    };
    template <typename Send>
    void queueSend(Send send, std::function<void(bool)> done);
    void completeWritten();
    void failPending();
    void failUnsendable();
    void reportClosed();
    QSslSocket* tlsSocket();

    WebSocketCallbacks callbacks_;
    QWebSocket* socket_;
    QSslSocket* tls_ = nullptr;
    std::deque<PendingSend> pending_;
    std::deque<std::function<void(bool)>> unsendable_;
    std::int64_t plainQueued_ = 0;
    std::int64_t encryptedWritten_ = 0;
    bool closed_ = false;
};

class QtWebSocketFactory final : public WebSocketFactory {
public:
    std::unique_ptr<WebSocket> make(WebSocketCallbacks callbacks) override
    {
        return std::make_unique<QtWebSocket>(std::move(callbacks));
    }
};

}  // namespace norvex
