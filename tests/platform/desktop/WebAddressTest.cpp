/*
 * Checks that openWebAddress hands only the http and https addresses in the table to the opener
 * and returns whether it did. It must turn down other schemes, a scheme with nothing after it, an
 * empty string and a bare path, so the opener must be called exactly twice.
 */
#include "platform/desktop/WebAddress.h"

#include <gtest/gtest.h>

#include <vector>

using namespace norvex;

TEST(WebAddress, OpensOnlyWebPages)
{
    std::vector<QUrl> opened;
    const BrowserOpener open = [&](const QUrl& url) { opened.push_back(url); };
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://app.example/r/abc", true},
        {"http://localhost:8080/x", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"norvex-audio://x", false},
        {"https://", false},
        {"", false},
        {"/r/abc", false},
    };
    for (const auto& c : cases) EXPECT_EQ(openWebAddress(c.address, open), c.opens) << c.address;
    EXPECT_EQ(opened.size(), 2u);
}
