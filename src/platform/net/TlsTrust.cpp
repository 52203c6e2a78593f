#include "platform/net/TlsTrust.h"

#include "util/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <cstdlib>

namespace norvex {

int trustCertificatesFromFile(const std::string& path)
{
    // Only a regular file: a pipe or a device would stall the start.
    QFile file(QString::fromStdString(path));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) {
        log("tls: could not read certificates from " + path + "; only the system's are trusted");
        return 0;
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty()) {
        log("tls: no certificate in " + path + "; only the system's are trusted");
        return 0;
    }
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
