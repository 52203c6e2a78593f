/*
 * Checks trustCertificatesFromEnvironment, which reads the file named by SSL_CERT_FILE into Qt's
 * default TLS configuration. Each unusable value must return 0 and log exactly its one expected
 * line, or log nothing when the variable is unset or empty. A real CA file must return 1, log
 * nothing and add exactly that certificate.
 */
#include "platform/net/TlsTrust.h"
#include "support/LogFileText.h"
#include "support/TestCertificates.h"
#include "support/TestEnvironment.h"

#include <QSslConfiguration>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace norvex;

TEST(TlsTrust, AddsTheCertificatesNamedBySslCertFile)
{
    const std::string caFile = test::TestCertificates::get().caFile;
    ASSERT_FALSE(caFile.empty());
    // Counted before any case, so the final size check also shows that the failing cases added
    // nothing.
    const auto before = QSslConfiguration::defaultConfiguration().caCertificates().size();

    const std::string junk = test::testHome() + "/junk.pem";
    std::ofstream(junk) << "not a certificate\n";
    const std::string folder = test::testHome() + "/certificates";
    std::filesystem::create_directories(folder);
    const struct {
        const char* value;   // null: unset
        const char* logged;  // the one line it gets, or nothing
    } cases[] = {
        {nullptr, nullptr},
        {"", nullptr},
        {"/nonexistent/ca.pem", "tls: could not read certificates from /nonexistent/ca.pem"},
        {folder.c_str(), "tls: could not read certificates from "},
        {"/dev/zero", "tls: could not read certificates from /dev/zero"},
        {junk.c_str(), "tls: no certificate in "},
    };
    for (const auto& c : cases) {
        const std::string shown = c.value ? c.value : "(unset)";
        test::LogTail log;
        if (c.value)
            setenv("SSL_CERT_FILE", c.value, 1);
        else
            unsetenv("SSL_CERT_FILE");
        EXPECT_EQ(trustCertificatesFromEnvironment(), 0) << shown;
        const std::string logged = log.added();
        if (!c.logged) {
            EXPECT_EQ(logged, "") << shown;
            continue;
        }
        // The folder row matches only the message's prefix; every row that logs must produce
        // exactly one newline-terminated line.
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    }

    test::LogTail log;
    setenv("SSL_CERT_FILE", caFile.c_str(), 1);
    EXPECT_EQ(trustCertificatesFromEnvironment(), 1);
    // Unset again at once, so code that runs later in the process does not inherit the variable.
    unsetenv("SSL_CERT_FILE");
    EXPECT_EQ(log.added(), "");
    const auto after = QSslConfiguration::defaultConfiguration().caCertificates();
    EXPECT_EQ(after.size(), before + 1);
    EXPECT_TRUE(after.contains(QSslCertificate::fromPath(QString::fromStdString(caFile)).value(0)));
}
