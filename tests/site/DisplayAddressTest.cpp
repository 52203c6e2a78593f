/*
 * Checks the addresses Display builds for a display's JSON file and for the images it names.
 * fileURL joins a site, a session token, a lens and a revision, and gives nothing unless the site
 * is one of the allowed origins and each part stays a single path segment. imageURL resolves an
 * image source inside a display folder. The helper turns a refusal into "refused" so that each
 * case compares as one string.
 */
#include "site/Display.h"

#include <gtest/gtest.h>

using namespace norvex;

namespace {

const std::string origin = "https://site.example";

// Allows two origins, with the tested origin second. The result is rendered fully encoded so that
// escapes show in the comparison.
std::string fileAddress(const std::string& site, const std::string& token, const std::string& lens, std::int64_t rev)
{
    const auto url = Display::fileURL(site, token, lens, rev, {"https://first.example", origin});
    return url ? url->toString(QUrl::FullyEncoded).toStdString() : "refused";
}

}  // namespace

// One trailing slash on the site is dropped, but two are refused. The site must equal an allowed
// origin exactly, so another host, a longer host and an upper-case spelling all fail. Token and
// lens must be non-empty segments without ".", "..", slashes, backslashes, query or fragment
// marks, percent escapes or spaces, though dots, dashes and underscores inside them pass. The
// revision must be above zero, and the largest int64 is written out in full.
TEST(DisplayAddress, FileAddress)
{
    const struct {
        std::string site, token, lens;
        std::int64_t rev;
        std::string expected;
    } cases[] = {
        {origin, "tok", "L1", 2, origin + "/r/tok/displays/L1/2.json"},
        {origin + "/", "tok", "L1", 2, origin + "/r/tok/displays/L1/2.json"},
        {origin + "//", "tok", "L1", 2, "refused"},
        {"https://other.example", "tok", "L1", 2, "refused"},
        {"https://site.example.evil", "tok", "L1", 2, "refused"},
        {"file:///etc", "tok", "L1", 2, "refused"},
        {"HTTPS://SITE.EXAMPLE", "tok", "L1", 2, "refused"},
        {origin, "t", "../x", 1, "refused"},
        {origin, "t", "..", 1, "refused"},
        {origin, ".", "L1", 1, "refused"},
        {origin, "t", ".", 1, "refused"},
        {origin, "", "L1", 1, "refused"},
        {origin, "t", "", 1, "refused"},
        {origin, "t/x", "L1", 1, "refused"},
        {origin, "t", "L1?x", 1, "refused"},
        {origin, "t", "L1#x", 1, "refused"},
        {origin, "t", "a\\b", 1, "refused"},
        {origin, "t", "%2e%2e", 1, "refused"},
        {origin, "t%2Fx", "L1", 1, "refused"},
        {origin, "t", "L1", 0, "refused"},
        {origin, "t", "L1", -3, "refused"},
        {origin, "t", "L 1", 1, "refused"},
        {origin, "t.k", "L-1_a", 9223372036854775807, origin + "/r/t.k/displays/L-1_a/9223372036854775807.json"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileAddress(c.site, c.token, c.lens, c.rev), c.expected) << c.site << " " << c.token << " " << c.lens;
}

// Percent signs in a source are escaped as %25, so "%2e%2e" stays a literal name and never turns
// into "..". Non-ASCII letters are escaped as UTF-8 bytes. A source that climbs out, names a
// subfolder, another host or an absolute path, or carries a backslash, query or fragment, or is
// empty, is refused.
TEST(DisplayAddress, ImageStaysInTheFolder)
{
    const QUrl folder(QString::fromStdString(origin + "/r/t/displays/L1/"));
    const std::pair<std::string, std::string> cases[] = {
        {"img-abc.png", origin + "/r/t/displays/L1/img-abc.png"},
        {"a b.png", origin + "/r/t/displays/L1/a%20b.png"},
        {"%2e%2e", origin + "/r/t/displays/L1/%252e%252e"},
        {"%2F%2e%2e%2Fx", origin + "/r/t/displays/L1/%252F%252e%252e%252Fx"},
        {"bild-ä.png", origin + "/r/t/displays/L1/bild-%C3%A4.png"},
        {".hidden", origin + "/r/t/displays/L1/.hidden"},
        {"../x.png", "refused"},
        {"a/b.png", "refused"},
        {"/etc/x", "refused"},
        {"..", "refused"},
        {"https://other.example/x.png", "refused"},
        {"//other.example/x.png", "refused"},
        {"a\\b", "refused"},
        {"x?y", "refused"},
        {"x#y", "refused"},
        {"", "refused"},
    };
    for (const auto& [src, expected] : cases) {
        const auto url = Display::imageURL(src, folder);
        EXPECT_EQ(url ? url->toString(QUrl::FullyEncoded).toStdString() : "refused", expected) << src;
    }
    // A plain relative resolution against ".../L1" would replace L1, but the expected address
    // keeps L1 as the folder.
    const auto withoutSlash = Display::imageURL("x.png", QUrl(QString::fromStdString(origin + "/r/t/displays/L1")));
    ASSERT_TRUE(withoutSlash);
    EXPECT_EQ(withoutSlash->toString().toStdString(), origin + "/r/t/displays/L1/x.png");
}
