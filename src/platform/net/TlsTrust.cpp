#include "platform/net/TlsTrust.h"

#include <QSslCertificate>
#include <QSslConfiguration>

#include <cstdlib>

namespace norvex {

int trustCertificatesFromFile(const std::string& path)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(QString::fromStdString(path), QSsl::Pem);
    if (certificates.isEmpty()) return 0;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return static_cast<int>(certificates.size());
}

int trustCertificatesFromEnvironment()
{
    // Qt reads only the system store; OpenSSL-based tools also honour this variable.
    const char* path = std::getenv("SSL_CERT_FILE");
    if (!path || !path[0]) return 0;
    return trustCertificatesFromFile(path);
}

}  // namespace norvex
