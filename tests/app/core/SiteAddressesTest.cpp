/*
 * Checks the addresses built from a site origin: the sign-in page, the account check (a trailing
 * slash is handled), the latest-version page, and the host taken from an origin, which falls back
 * to the whole input.
 */
#include "app/core/SiteAddresses.h"

#include <gtest/gtest.h>

using namespace norvex;

TEST(SiteAddresses, BuiltFromTheOrigin)
{
    EXPECT_EQ(signInPage("https://app.norvex.example", "k-_43"),
              "https://app.norvex.example/account.html#device=k-_43");
    EXPECT_EQ(accountCheckAddress("https://127.0.0.1:8443/"), "https://127.0.0.1:8443/api/device");
    EXPECT_EQ(latestVersionPage("https://app.norvex.example"), "https://app.norvex.example/#start");
    EXPECT_EQ(siteHost("https://127.0.0.1:8443"), "127.0.0.1:8443");
    EXPECT_EQ(siteHost("https://app.norvex.example"), "app.norvex.example");
    EXPECT_EQ(siteHost("not an origin"), "not an origin");
}
