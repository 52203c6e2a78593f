#pragma once

#include "platform/net/HttpClient.h"

#include <QDateTime>
#include <QLocale>

#include <optional>
#include <string>

namespace norvex {

// The session's title: the label, " · ", then the local date and time in `locale`'s words.
std::string startTitle(const std::string& label, const QDateTime& localNow, const QLocale& locale);

// The request that asks `origin` for a new live session with a claim key.
HttpRequest startRequest(const std::string& origin, const std::string& label, bool automatic,
                         const std::optional<std::string>& deviceKey, const QDateTime& localNow,
                         const QLocale& locale);

// What a start reply means before the app's own state is asked.
struct StartReply {
    enum class Kind {
        created,     // the session exists: page, claim, video
        botAlready,  // the meeting bot records this call (only for an automatic, uncancelled start)
        failed,      // status and the reason for the person
        noAnswer,    // no HTTP answer: reason is the transport's description
    };
    Kind kind = Kind::noAnswer;
    std::string page;
    std::optional<std::string> claim;
    bool video = false;
    int status = 0;
    std::string reason;
};

StartReply readStartReply(const HttpResult& reply, const std::string& askedOrigin, bool automatic, bool cancelled);

// The reason a failed answer gives: its trimmed UTF-8 text (cut short), "The site answered N." for
// a page of markup or for a session record of a 201 (which may hold its claim key), else
// "no answer from " + the origin's host.
std::string failureReason(int status, const std::string& body, const std::string& askedOrigin);

// The token of a session page ("/r/" + token), when it has the form of one.
std::optional<std::string> sessionToken(const std::string& page);

// The host of `address`, or "the site" when it has none.
std::string hostOrSite(const std::string& address);

}  // namespace norvex
