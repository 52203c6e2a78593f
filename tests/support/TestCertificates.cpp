/*
 * Makes a test CA and a server certificate signed by it with the openssl command line, and adds
 * the CA to the process's TLS trust. get() keeps the result in a function-local static, so
 * generation runs once, on first use, and a failure is not retried.
 */
#include "support/TestCertificates.h"

#include "platform/net/TlsTrust.h"
#include "support/TestEnvironment.h"

#include <QDir>

#include <filesystem>
#include <fstream>

namespace norvex::test {

namespace {

TestCertificates generate()
{
    const std::string dir = testHome() + "/tls";
    std::filesystem::create_directories(dir);
    {
        // The x509 signing step reads this file through -extfile, so the inner scope closes and
        // flushes it before the commands run.
        std::ofstream extensions(dir + "/site.ext");
        extensions << "basicConstraints=CA:FALSE\n"
                      "keyUsage=digitalSignature,keyEncipherment\n"
                      "extendedKeyUsage=serverAuth\n"
                      "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
    }
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string commands =
        "cd '" + dir + "' && (openssl req -x509" + ec +
        " -keyout ca.key -out ca.pem -days 2 -subj '/CN=norvex test CA'"
        " -addext 'basicConstraints=critical,CA:TRUE' -addext 'keyUsage=critical,keyCertSign,cRLSign'"
        " && openssl req" +
        ec +
        " -keyout site.key -out site.csr -subj '/CN=127.0.0.1'"
        " && openssl x509 -req -in site.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out site.pem -days 2"
        " -extfile site.ext) >/dev/null 2>&1";
    const CommandResult result = runCommand(commands);
    // Any failing step gives all three paths empty, and get() keeps those empty paths for the rest
    // of the process.
    if (result.status != 0) return {};
    return TestCertificates{dir + "/ca.pem", dir + "/site.pem", dir + "/site.key"};
}

}  // namespace

const TestCertificates& TestCertificates::get()
{
    static const TestCertificates certificates = generate();
    return certificates;
}

void trustTestCertificates()
{
    // The static makes the CA get added once per process; the number of certificates added is only
    // compared with zero.
    static const bool trusted = trustCertificatesFromFile(TestCertificates::get().caFile) > 0;
    (void)trusted;
}

}  // namespace norvex::test
