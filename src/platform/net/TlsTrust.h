#pragma once

#include <string>

namespace norvex {

// Main thread, at start, before any connection: adds the certificates of the PEM file named by
// SSL_CERT_FILE to the default TLS configuration, beside the system's. Returns how many were added;
// a file that is missing, unreadable or holds no certificate gets one log line.
int trustCertificatesFromEnvironment();

// The same for one PEM file.
int trustCertificatesFromFile(const std::string& path);

}  // namespace norvex
