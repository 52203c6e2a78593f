#include "platform/net/TlsTrust.h"
#include "support/TestCertificates.h"
#include "support/TestEnvironment.h"

#include <QSslConfiguration>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace norvex;

TEST(TlsTrust, AddsTheCertificatesNamedBySslCertFile)
{
    const std::string caFile = test::TestCertificates::get().caFile;
    ASSERT_FALSE(caFile.empty());
    const auto before = QSslConfiguration::defaultConfiguration().caCertificates().size();

    unsetenv("SSL_CERT_FILE");
    EXPECT_EQ(trustCertificatesFromEnvironment(), 0);
    const std::string junk = test::testHome() + "/junk.pem";
    std::ofstream(junk) << "not a certificate\n";
    setenv("SSL_CERT_FILE", junk.c_str(), 1);
    EXPECT_EQ(trustCertificatesFromEnvironment(), 0);

    setenv("SSL_CERT_FILE", caFile.c_str(), 1);
    EXPECT_EQ(trustCertificatesFromEnvironment(), 1);
    unsetenv("SSL_CERT_FILE");
    const auto after = QSslConfiguration::defaultConfiguration().caCertificates();
    EXPECT_EQ(after.size(), before + 1);
    EXPECT_TRUE(after.contains(QSslCertificate::fromPath(QString::fromStdString(caFile)).value(0)));
}
