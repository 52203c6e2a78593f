#pragma once

#include "platform/net/HttpClient.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstddef>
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

// Aborts `reply` once its answer announces or holds more than `maxBytes`, and marks it so that
// transportErrorOf() says the answer is too large.
void boundAnswer(QNetworkReply* reply, std::size_t maxBytes);
// Whether boundAnswer() ended the reply; it may have finished before the abort came.
bool answerTooLarge(const QNetworkReply& reply);

// The answer's HTTP status, 0 when the reply carries none.
int statusOf(const QNetworkReply& reply);

// Whether the reply's error only echoes its HTTP status (or a refused redirect), so the status and
// body still count as the answer; other errors mean the exchange itself failed.
bool errorIsHttpLevel(QNetworkReply::NetworkError error);

// The transport failure of a reply, with timedOut set when its time-out ended it.
TransportError transportErrorOf(const QNetworkReply& reply);

}  // namespace norvex::qtnet
