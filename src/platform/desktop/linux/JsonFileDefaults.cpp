/*
 * Keeps defaults in memory as one JSON object that is loaded once at construction and written back
 * whole after each set, or each remove that erased a key. Loading uses plain system calls so that
 * a FIFO or device at the path cannot block it and an oversized file is never read in full.
 * Anything other than a regular file holding a JSON object is renamed aside without overwriting;
 * when that fails, the object stays in memory and save() leaves the disk alone. value, set, remove
 * and lastWriteSucceeded take mutex_, and save() runs under the lock its caller holds.
 */
#include "platform/desktop/linux/JsonFileDefaults.h"

#include "util/Json.h"
#include "util/Log.h"
#include "util/Paths.h"
#include "util/WholeFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvex {

namespace {

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The cap is checked twice, against the size fstat reports and against the bytes actually read,
// because the file can grow in between.
constexpr off_t kLargestFileBytes = 1024 * 1024;

std::string systemError(int error)
{
    return std::strerror(error);
}

// What was found at the defaults' path.
struct FileRead {
    enum class Kind { absent, object, unusable } kind = Kind::absent;
    nlohmann::json values;
    std::string problem;  // why an unusable file cannot be used
};

// Reads the file without blocking on a pipe or a device and without reading past the size cap.
FileRead readDefaultsFile(const std::string& path)
{
    using Kind = FileRead::Kind;
    // O_NONBLOCK keeps open from hanging on a FIFO without a writer, O_NOCTTY keeps a terminal
    // from becoming the controlling terminal, and O_CLOEXEC keeps the descriptor out of child
    // processes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file, or a missing folder on the way to it, is an ordinary first run rather
        // than a problem.
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return {Kind::unusable, {}, "cannot be read (" + systemError(errno) + ")"};
    }
    std::string bytes;
    std::string problem;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem = "cannot be read (" + systemError(errno) + ")";
    } else if (!S_ISREG(info.st_mode)) {
        problem = "is not a regular file";
    } else if (info.st_size > kLargestFileBytes) {
        problem = "is larger than 1 MiB";
    } else {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            // A read interrupted by a signal is retried; 0 means end of file.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) problem = "cannot be read (" + systemError(errno) + ")";
            if (got <= 0) break;
            bytes.append(buffer, static_cast<size_t>(got));
            // Stops as soon as the total passes the cap, so at most one buffer beyond it is ever
            // held.
            if (bytes.size() > static_cast<size_t>(kLargestFileBytes)) {
                problem = "is larger than 1 MiB";
                break;
            }
        }
    }
    ::close(fd);
    if (!problem.empty()) return {Kind::unusable, {}, problem};
    auto parsed = Json::parse(bytes);
    // Broken JSON and any top-level value other than an object are both refused.
    if (!parsed || !parsed->is_object()) return {Kind::unusable, {}, "is not a JSON object"};
    return {Kind::object, std::move(*parsed), {}};
}

// Moves the file aside to "<path>.bad-<seconds>", with "-2", "-3"… when that name is taken, never
// replacing anything. Returns the new name, or nothing with the reason in `error`.
std::optional<std::string> moveAside(const std::string& path, std::string& error)
{
    // Seconds since the epoch, so two bad files within the same second get the "-2" suffix and on.
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string base = path + ".bad-" + std::to_string(stamp);
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // RENAME_NOREPLACE makes the check and the move one step, failing with EEXIST when the
        // name is taken.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EINVAL) {
            // A file system without the no-replace flag: look first, then move.
            struct stat taken {};
            // Any existing entry under that name, including a dangling link (lstat does not follow
            // it), makes the loop try the next suffix.
            if (::lstat(aside.c_str(), &taken) == 0) continue;
            if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        }
        // EEXIST moves on to the next suffix; any other error ends the search.
        if (errno != EEXIST) {
            error = systemError(errno);
            return std::nullopt;
        }
    }
    error = "every name is taken";
    return std::nullopt;
}

}  // namespace

std::string JsonFileDefaults::standardPath()
{
    return configHome() + "/norvex-audio/defaults.json";
}

JsonFileDefaults::JsonFileDefaults(std::string path) : path_(std::move(path))
{
    load();
}

void JsonFileDefaults::load()
{
    FileRead found = readDefaultsFile(path_);
    // With no file, the defaults start empty and the first set creates the file.
    if (found.kind == FileRead::Kind::absent) return;
    if (found.kind == FileRead::Kind::object) {
        values_ = std::move(found.values);
        return;
    }
    // Keep the file for the person to inspect; start from nothing.
    std::string error;
    if (const auto aside = moveAside(path_, error)) {
        log("defaults: " + path_ + " " + found.problem + "; moved to " + *aside + "; starting empty");
        return;
    }
    // From here on every save() is a no-op, so the unusable file stays exactly as it was found.
    inMemoryOnly_ = true;
    log("defaults: " + path_ + " " + found.problem + " and cannot be moved aside (" + error +
        "); running on defaults in memory, nothing is saved");
}

void JsonFileDefaults::save()
{
    if (inMemoryOnly_) {
        // Keeps lastWriteSucceeded() false, since nothing reaches the disk.
        lastWriteOk_ = false;
        return;
    }
    const QString path = QString::fromStdString(path_);
    const QString folder = QFileInfo(path).absolutePath();
    // Only a folder made here gets owner read, write and search permissions; an existing folder
    // keeps its own.
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, kOwnerOnly | QFileDevice::ExeOwner);
    }
    const std::optional<std::string> failure = replaceFileWhole(path_, Json::compact(values_), kOwnerOnly);
    // A full disk fails every change (a window move is one): the log tells when a streak begins and ends.
    const bool wasOk = lastWriteOk_;
    lastWriteOk_ = !failure;
    // Only changes of state are logged: three failed writes followed by a success give two log
    // lines, the first failure and the recovery.
    if (failure && wasOk)
        log("defaults: could not write " + path_ + " (" + *failure +
            "); it keeps what it held before; the next failures go unlogged until a write succeeds");
    if (!failure && !wasOk) log("defaults: " + path_ + " is written again");
}

std::optional<nlohmann::json> JsonFileDefaults::value(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    // Returns a copy taken while the lock is held.
    return *found;
}

void JsonFileDefaults::set(const std::string& key, const nlohmann::json& value)
{
    std::lock_guard<std::mutex> guard(mutex_);
    values_[key] = value;
    // save() runs under the same lock, so writes from different threads cannot interleave.
    save();
}

void JsonFileDefaults::remove(const std::string& key)
{
    std::lock_guard<std::mutex> guard(mutex_);
    // Removing an absent key writes nothing.
    if (values_.erase(key) > 0) save();
}

bool JsonFileDefaults::lastWriteSucceeded() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return lastWriteOk_;
}

}  // namespace norvex
