#include "platform/desktop/linux/KeychainSecretStore.h"

#include "util/Log.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>

namespace norvex {

namespace {

// Runs a keychain job to its end on the calling thread's own event loop.
QKeychain::Error runToEnd(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error();
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(std::string service) : service_(std::move(service)) {}

std::optional<std::string> KeychainSecretStore::read(const std::string& name)
{
    QKeychain::ReadPasswordJob job(QString::fromStdString(service_));
    job.setKey(QString::fromStdString(name));
    const QKeychain::Error error = runToEnd(job);
    if (error == QKeychain::NoError) return job.textData().toStdString();
    if (error != QKeychain::EntryNotFound)
        log("secrets: could not read from the secret store (" + job.errorString().toStdString() + ")");
    return std::nullopt;
}

bool KeychainSecretStore::write(const std::string& name, const std::string& secret)
{
    QKeychain::WritePasswordJob job(QString::fromStdString(service_));
    job.setKey(QString::fromStdString(name));
    job.setTextData(QString::fromStdString(secret));
    const QKeychain::Error error = runToEnd(job);
    if (error != QKeychain::NoError) {
        log("secrets: could not write to the secret store (" + job.errorString().toStdString() + ")");
        return false;
    }
    return true;
}

bool KeychainSecretStore::remove(const std::string& name)
{
    QKeychain::DeletePasswordJob job(QString::fromStdString(service_));
    job.setKey(QString::fromStdString(name));
    const QKeychain::Error error = runToEnd(job);
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

}  // namespace norvex
