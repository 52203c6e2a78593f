#pragma once

#include <string>

namespace norvex::test {

// A throw-away certificate authority and a server certificate it signed for 127.0.0.1 and
// localhost, made with openssl once per process in a private folder.
struct TestCertificates {
    std::string caFile;    // PEM of the CA: what clients trust
    std::string certFile;  // PEM of the server certificate
    std::string keyFile;   // PEM of its private key

    // Empty paths when openssl failed.
    static const TestCertificates& get();
};

// Adds the test CA to this process's default TLS configuration, beside the system's.
void trustTestCertificates();

}  // namespace norvex::test
