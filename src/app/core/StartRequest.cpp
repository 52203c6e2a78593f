/*
 * Builds the POST that asks the site for a live session and reads its reply into a StartReply the
 * app can act on. startRequest is sent first, and its HttpResult then goes through readStartReply.
 * That function takes its failure text from failureReason and resolves the session page against
 * the same origin that was asked. sessionToken and hostOrSite read addresses afterwards.
 */
#include "app/core/StartRequest.h"

#include "util/Json.h"
#include "util/ShortText.h"
#include "util/Utf8.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

namespace norvex {

namespace {

constexpr int kCreated = 201;
constexpr int kConflict = 409;
constexpr std::chrono::milliseconds kStartTimeout{60000};

}  // namespace

std::string startTitle(const std::string& label, const QDateTime& localNow, const QLocale& locale)
{
    return label + " \u00b7 " + locale.toString(localNow, QStringLiteral("ddd d MMM, HH:mm")).toStdString();
}

HttpRequest startRequest(const std::string& origin, const std::string& label, bool automatic,
                         const std::optional<std::string>& deviceKey, const QDateTime& localNow, const QLocale& locale)
{
    HttpRequest request;
    request.method = "POST";
    request.url = origin + "/api/live/start";
    request.timeout = kStartTimeout;
    request.lane = HttpLane::recording;
    request.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json"}};
    // Authorization is added only when there is a device key; the claim header is sent either way.
    if (deviceKey) request.headers.emplace_back("Authorization", "Bearer " + *deviceKey);
    request.headers.emplace_back("X-Norvex-Claim", "1");
    const Json::Value body{{"title", startTitle(label, localNow, locale)},
                           {"auto", automatic},
                           {"timeZone", localNow.timeZone().id().toStdString()}};
    request.body = Json::compact(body);
    return request;
}

std::string hostOrSite(const std::string& address)
{
    const QString host = QUrl(QString::fromStdString(address)).host();
    return host.isEmpty() ? "the site" : host.toStdString();
}

std::string failureReason(int status, const std::string& body, const std::string& askedOrigin)
{
    // A body that is not valid UTF-8 is never shown; it falls through to the "no answer from"
    // text.
    if (isValidUtf8(body)) {
        const std::string text = QString::fromStdString(body).trimmed().toStdString();
        if (!text.empty()) {
            // A leading '<' marks markup, and a 201 body is never quoted. Example: status 502 with
            // an HTML page gives "The site answered 502.".
            if (text[0] == '<' || status == kCreated) return "The site answered " + std::to_string(status) + ".";
            return shortText(text);
        }
    }
    return "no answer from " + hostOrSite(askedOrigin);
}

std::optional<std::string> sessionToken(const std::string& page)
{
    // Exactly 20 characters, each a lowercase letter or a digit from 2 to 7. The pattern is
    // static, so it is compiled once.
    static const QRegularExpression tokenForm("^[a-z2-7]{20}$");
    const QStringList parts = QUrl(QString::fromStdString(page)).path().split('/', Qt::SkipEmptyParts);
    // Takes the second non-empty path segment without checking the first. A page with fewer
    // segments, or a second segment of another form, gives nothing.
    if (parts.size() < 2 || !tokenForm.match(parts[1]).hasMatch()) return std::nullopt;
    return parts[1].toStdString();
}

StartReply readStartReply(const HttpResult& reply, const std::string& askedOrigin, bool automatic, bool cancelled)
{
    StartReply read;
    if (const auto* error = std::get_if<TransportError>(&reply)) {
        // kind stays noAnswer; only the transport's description is kept.
        read.reason = error->description;
        return read;
    }
    const auto& answer = std::get<HttpResponse>(reply);
    read.kind = StartReply::Kind::failed;
    read.status = answer.status;
    read.reason = failureReason(answer.status, answer.body, askedOrigin);
    const std::optional<Json::Value> object = Json::parse(answer.body);
    // An empty body, or one that is not a JSON object, leaves the reply failed with the reason set
    // above.
    const bool readable = !answer.body.empty() && object && object->is_object();
    if (answer.status == kCreated && readable) {
        const Json::Value* url = Json::at(*object, "url");
        if (!url || !url->is_string()) return read;
        const QUrl page =
            QUrl(QString::fromStdString(askedOrigin)).resolved(QUrl(QString::fromStdString(url->get<std::string>())));
        // A page that is still relative or invalid keeps the reply failed, with its status and
        // reason.
        if (!page.isValid() || page.isRelative()) return read;
        read.kind = StartReply::Kind::created;
        read.page = page.toString(QUrl::FullyEncoded).toStdString();
        if (const Json::Value* claim = Json::at(*object, "claim"); claim && claim->is_string())
            read.claim = claim->get<std::string>();
        // When keep.video yields no boolean, video stays false.
        read.video = Json::boolean(Json::at(Json::at(*object, "keep"), "video")).value_or(false);
    } else if (answer.status == kConflict && automatic && !cancelled && readable) {
        const Json::Value* bot = Json::at(*object, "bot");
        if (bot && bot->is_string()) read.kind = StartReply::Kind::botAlready;
    }
    return read;
}

}  // namespace norvex
