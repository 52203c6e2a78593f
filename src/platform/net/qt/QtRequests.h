#pragma once

#include "platform/net/HttpClient.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace norvex::qtnet {

// A request that sends and keeps no cookies and follows redirects only within its origin.
QNetworkRequest makeRequest(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers);

// Aborts `reply` once nothing has moved for `idleMs` (connecting included), and marks it so that
// transportErrorOf() reports a time-out.
void armIdleTimeout(QNetworkReply* reply, long long idleMs);

// The same once `deadlineMs` have passed, however busy the reply is: a site that trickles its
// answer a byte at a time keeps it no longer.
void armDeadline(QNetworkReply* reply, long long deadlineMs);

// Lets Qt take no more of `reply`'s body from the connection than this ahead of what has been read,
// so that a site sending faster than it is read is held back instead of piling up in memory.
void limitReadBuffer(QNetworkReply* reply);

// A reply's body, read as it arrives (through the limited read buffer). Once the answer announces or
// holds more than `maxBytes`, what was read is let go, nothing more is read, the reply is ended, and
// transportErrorOf() says the answer is too large.
class AnswerBody {
public:
    // The reply's thread, before it runs its event loop again.
    static std::shared_ptr<AnswerBody> read(QNetworkReply* reply, std::size_t maxBytes);

    // Once the reply has finished: the whole body, with the bytes still waiting in the reply.
    std::string take(QNetworkReply& reply);

private:
    explicit AnswerBody(std::size_t maxBytes) : maxBytes_(maxBytes) {}
    void readAvailable(QNetworkReply& reply);
    void tooLarge(QNetworkReply& reply);

    const std::size_t maxBytes_;
    std::string bytes_;
};

// Whether AnswerBody ended the reply; it may have finished before the abort came.
bool answerTooLarge(const QNetworkReply& reply);

// The answer's HTTP status, 0 when the reply carries none.
int statusOf(const QNetworkReply& reply);

// Whether the reply ended with a whole answer: without an error, or with the error Qt gives for
// the very HTTP status it carries, or for a redirect it refused to follow. Any other error broke the
// exchange, also after a status came (a body cut off, or one that cannot be decompressed).
bool endedWithAnswer(const QNetworkReply& reply);

// The transport failure of a reply, with timedOut set when its time-out ended it.
TransportError transportErrorOf(const QNetworkReply& reply);

}  // namespace norvex::qtnet
