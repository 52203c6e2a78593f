/*
 * Reads, writes and deletes named secrets through QtKeychain jobs under one service name. startJob
 * builds a job that deletes itself and wires its finished signal to a callback, and each method
 * then starts the job. The callback turns the job's error into the SecretStore result. Results
 * arrive only through `done`, after the job finishes.
 */
#include "platform/desktop/linux/KeychainSecretStore.h"

#include "util/Log.h"

#include <qt6keychain/keychain.h>

namespace norvex {

namespace {

// Starts a keychain job that deletes itself once `finished` has run; nothing waits for it here.
template <typename Job>
Job* startJob(const std::string& service, const std::string& name, std::function<void(const Job&)> finished)
{
    auto* job = new Job(QString::fromStdString(service));
    job->setAutoDelete(true);
    // With the fallback off, a secret is never written to an unencrypted file when no Secret
    // Service is there.
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(name));
    // The job is the connection's context object, so the connection ends with the job.
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [job, finished = std::move(finished)](QKeychain::Job*) { finished(*job); });
    return job;
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(std::string service) : service_(std::move(service)) {}

void KeychainSecretStore::read(const std::string& name, std::function<void(Read)> done)
{
    auto* job = startJob<QKeychain::ReadPasswordJob>(
        service_, name, [done = std::move(done)](const QKeychain::ReadPasswordJob& finished) {
            const QKeychain::Error error = finished.error();
            // A missing entry is a normal result and is not logged; only other errors are.
            if (error == QKeychain::NoError) return done(Read{Read::Status::found, finished.textData().toStdString()});
            if (error == QKeychain::EntryNotFound) return done(Read{Read::Status::missing, {}});
            log("secrets: could not read from the secret store (" + finished.errorString().toStdString() + ")");
            done(Read{Read::Status::failed, {}});
        });
    job->start();
}

void KeychainSecretStore::write(const std::string& name, const std::string& secret, std::function<void(bool)> done)
{
    auto* job = startJob<QKeychain::WritePasswordJob>(
        service_, name, [done = std::move(done)](const QKeychain::WritePasswordJob& finished) {
            const bool stored = finished.error() == QKeychain::NoError;
            if (!stored)
                log("secrets: could not write to the secret store (" + finished.errorString().toStdString() + ")");
            done(stored);
        });
    // The text must be set before start() for the job to write it.
    job->setTextData(QString::fromStdString(secret));
    job->start();
}

void KeychainSecretStore::remove(const std::string& name, std::function<void(bool)> done)
{
    auto* job = startJob<QKeychain::DeletePasswordJob>(
        service_, name, [done = std::move(done)](const QKeychain::DeletePasswordJob& finished) {
            const QKeychain::Error error = finished.error();
            // Deleting a secret that is not there counts as removed, so removing twice succeeds.
            done(error == QKeychain::NoError || error == QKeychain::EntryNotFound);
        });
    job->start();
}

}  // namespace norvex
