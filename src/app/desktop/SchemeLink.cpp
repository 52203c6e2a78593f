#include "app/desktop/SchemeLink.h"

#include "site/TokenRedaction.h"

#include <QUrl>
#include <QUrlQuery>

namespace norvex {

namespace {

// The value of the first "session" query item; empty when there is none or it has no value.
std::string sessionItem(const QUrl& url)
{
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == "session") return value.toStdString();
    }
    return {};
}

}  // namespace

SchemeLink readSchemeLink(const std::string& link)
{
    SchemeLink result;
    const QUrl url(QString::fromStdString(link));
    if (url.scheme() != "norvex-audio" || url.host() != "attach") return result;
    result.kind = SchemeLink::Kind::refused;

    const std::string page = sessionItem(url);
    const QUrl pageUrl(QString::fromStdString(page), QUrl::StrictMode);
    if (page.empty() || !pageUrl.isValid() || pageUrl.scheme() != "https") return result;
    const std::optional<SessionPage> session = readSessionPage(page);
    if (!session) return result;

    result.kind = SchemeLink::Kind::accepted;
    result.page = page;
    result.session = *session;
    return result;
}

std::string refusedLinkLogLine(const std::string& link)
{
    // One line of printable text: what is not printable is escaped, and the link's own escapes stay
    // as they came (Qt escapes every "%" it is given).
    std::string text;
    const QStringList pieces = QString::fromStdString(link).split('%');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) text += '%';
        text += QUrl::toPercentEncoding(pieces[i], ":/?#[]@!$&'()*+,;=").toStdString();
    }
    // A refused page may still name a real session, also with junk around its token.
    return "refused attach: " + withoutTokenShapedRuns(text);
}

Alert linkQuestion(const SessionPage& session, bool recordingRuns)
{
    Alert alert;
    alert.message = "Record into a session on " + session.authority + "?";
    alert.details =
        "A web page asked this computer to record your microphone and the computer's sound into its "
        "session on " +
        session.authority + "." + (recordingRuns ? " The recording that runs now stops." : "");
    alert.buttons = {"Record", "Cancel"};
    alert.defaultButton = kLinkCancelButton;
    alert.cancelButton = kLinkCancelButton;
    return alert;
}

}  // namespace norvex
