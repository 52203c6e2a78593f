/*
 * Checks readSchemeLink, which sorts a custom-scheme attach link into accepted, ignored or
 * refused, and checks refusedLinkLogLine, which writes a refused link to the log on one line
 * without the session token. It also checks the confirmation alert that linkQuestion builds for an
 * accepted session page. The cases build their links from ORIGINS and the shared test token, so
 * they follow the configured sites.
 */
#include "app/desktop/SchemeLink.h"
#include "support/TestToken.h"
#include "util/ProcessConstants.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace norvex;
using norvex::test::kToken;

namespace {

// Percent-encodes the whole page, slashes and colon included, so it travels as a single query
// value.
std::string linkTo(const std::string& page)
{
    return "norvex-audio://attach?session=" + QUrl::toPercentEncoding(QString::fromStdString(page)).toStdString();
}

}  // namespace

TEST(SchemeLink, AcceptsOnlyHttpsSessionPagesOfTheSite)
{
    using Kind = SchemeLink::Kind;
    const std::string site = ORIGINS[0];
    const std::string page = site + "/r/" + kToken;
    // Ignored links are not attach links at all: the wrong action, no // after the scheme, or
    // another scheme. Refused links are attach links whose session value is missing or is not an
    // https page of a known site with /r/ and a full token. Scheme and host case do not matter,
    // and a second session parameter after the first is not read.
    const struct {
        std::string link;
        Kind kind;
    } cases[] = {
        {linkTo(page), Kind::accepted},
        {linkTo(ORIGINS[1] + "/r/" + kToken + "#claim=k"), Kind::accepted},
        {"norvex-audio://attach?session=" + page, Kind::accepted},
        {"NORVEX-AUDIO://Attach?session=" + page, Kind::accepted},
        {"norvex-audio://attach?x=1&session=" + linkTo(page).substr(30) + "&session=nothing", Kind::accepted},
        {"norvex-audio://open?session=" + page, Kind::ignored},
        {"norvex-audio:attach?session=" + page, Kind::ignored},
        {"https://attach?session=" + page, Kind::ignored},
        {"not a link", Kind::ignored},
        {"norvex-audio://attach", Kind::refused},
        {"norvex-audio://attach?page=" + page, Kind::refused},
        {"norvex-audio://attach?session", Kind::refused},
        {"norvex-audio://attach?session=", Kind::refused},
        {linkTo("not a page"), Kind::refused},
        {linkTo("http" + page.substr(5)), Kind::refused},
        {linkTo("https://elsewhere.example/r/" + kToken), Kind::refused},
        {linkTo(site + "/s/" + kToken), Kind::refused},
        {linkTo(site + "/r/ABCDEFGHIJKLMNOPQRST"), Kind::refused},
        {linkTo(site + ":8443/r/" + kToken), Kind::refused},
    };
    // Each failure streams the link so the row is named.
    for (const auto& c : cases) EXPECT_EQ(readSchemeLink(c.link).kind, c.kind) << c.link;

    // A query after the token stays in the accepted page, while the session carries the site and
    // the bare token apart.
    const SchemeLink accepted = readSchemeLink(linkTo(page + "?x=1"));
    EXPECT_EQ(accepted.page, page + "?x=1");
    EXPECT_EQ(accepted.session.site, site);
    EXPECT_EQ(accepted.session.token, kToken);
}

TEST(SchemeLink, TheRefusalLogLineStaysOnOneLineAndNamesNoToken)
{
    // A raw newline is percent-escaped, so a link cannot add a log line of its own.
    const std::string forged = refusedLinkLogLine("norvex-audio://attach?session=x\nforged line");
    EXPECT_EQ(forged, "refused attach: norvex-audio://attach?session=x%0Aforged%20line");
    // Escapes already in the link are not escaped again, and the token after /r/ becomes an
    // ellipsis even on another site's page.
    const std::string escaped = "norvex-audio://attach?session=https%3A%2F%2Felsewhere.example%2Fr%2F" + kToken;
    EXPECT_EQ(refusedLinkLogLine(escaped),
              "refused attach: norvex-audio://attach?session=https%3A%2F%2Felsewhere.example%2Fr%2F…")
        << "a browser's escapes are written once";
    // An http page of the site is refused, yet its token must still be hidden while the start of
    // the page stays readable.
    const std::string http = "http" + ORIGINS[0].substr(5) + "/r/" + kToken;
    const std::string line = refusedLinkLogLine("norvex-audio://attach?session=" + http);
    EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    EXPECT_EQ(line.rfind("refused attach: norvex-audio://attach?session=http://", 0), 0u) << line;
    EXPECT_EQ(refusedLinkLogLine("norvex-audio://attach"), "refused attach: norvex-audio://attach");

    // Junk around the token, or escapes in it, make the page no session page; the token still stays out.
    const std::string page = ORIGINS[0] + "/r/" + kToken;
    // raw keeps the page unescaped up to /r/, so whatever follows it reaches refusedLinkLogLine
    // exactly as typed.
    const std::string raw = "norvex-audio://attach?session=" + ORIGINS[0] + "/r/";
    // The token is split in two so breaks and escapes can be slipped in between the halves.
    const std::string firstHalf = kToken.substr(0, 10);
    const std::string secondHalf = kToken.substr(10);
    for (const std::string& refused : {
             linkTo(page + "\nFORGED"),
             "norvex-audio://attach?session=" + page + "%0aFORGED",
             linkTo(page + "x"),
             linkTo(page + "/../other"),
             linkTo(ORIGINS[0] + "/r/7" + kToken),
             linkTo(ORIGINS[0] + "/r/" + kToken + "?" + kToken),
             "norvex-audio://attach?session=https://elsewhere.example/r/%61" + kToken.substr(1),
             linkTo(ORIGINS[0] + "/r/%61" + kToken.substr(1)),
             linkTo(ORIGINS[0] + "/r/" + kToken.substr(0, 5) + "%2566" + kToken.substr(6)),
             // Escapes of letters from a to f are written with either case of hex letter.
             raw + kToken.substr(0, 9) + "%6A" + secondHalf,
             raw + kToken.substr(0, 9) + "%6a" + secondHalf,
             // A browser drops tabs and line breaks from an address (a mail client that wraps a long
             // link puts them there), raw or escaped, so they leave the token whole.
             raw + firstHalf + "\t" + secondHalf,
             raw + firstHalf + "\r\n" + secondHalf,
             linkTo(ORIGINS[0] + "/r/" + firstHalf + "\n" + secondHalf),
             raw + firstHalf + "%0d%0A%09" + secondHalf,
             raw + kToken.substr(0, 9) + "%6\nA" + secondHalf,
         }) {
        const std::string line = refusedLinkLogLine(refused);
        // Not even its second half: an escaped letter in the first leaves the same page named.
        EXPECT_EQ(line.find(kToken.substr(kToken.size() / 2)), std::string::npos) << line;
        // No raw newline may survive, whichever row put it there.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.rfind("refused attach: norvex-audio://attach?session=", 0), 0u) << line;
    }
    // A five-letter word after /r/ is left as written, unlike the token rows above.
    EXPECT_EQ(refusedLinkLogLine("norvex-audio://attach?session=https://host/r/short"),
              "refused attach: norvex-audio://attach?session=https://host/r/short")
        << "shorter words stay";
}

TEST(SchemeLink, TheQuestionNamesTheSiteAndCancelIsTheDefault)
{
    const SessionPage session{"app.norvex.example", "https://app.norvex.example", kToken};
    const Alert idle = linkQuestion(session, false);
    // true means a recording already runs; only then do the details warn that it stops.
    const Alert busy = linkQuestion(session, true);
    EXPECT_NE(idle.message.find("app.norvex.example"), std::string::npos);
    EXPECT_EQ(idle.buttons[kLinkRecordButton], "Record");
    EXPECT_EQ(idle.buttons[kLinkCancelButton], "Cancel");
    // Cancel is both the default and the cancel button, so accepting or dismissing the alert
    // without choosing Record never starts a recording.
    EXPECT_EQ(idle.defaultButton, kLinkCancelButton);
    EXPECT_EQ(idle.cancelButton, kLinkCancelButton);
    EXPECT_EQ(idle.details.find("stops"), std::string::npos);
    EXPECT_NE(busy.details.find("The recording that runs now stops."), std::string::npos);
}
