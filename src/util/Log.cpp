#include "util/Log.h"

#include "util/Paths.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvex {

namespace {

// Said once per kind, under the write lock, so a run whose whole result goes to the log does not
// end without a word, and a full disk does not flood standard error.
void tellLogFails(const std::string& path, int error, bool& told)
{
    if (!told) std::fprintf(stderr, "norvex-audio: cannot write the log %s: %s\n", path.c_str(), std::strerror(error));
    told = true;
}

}  // namespace

std::string logFilePath()
{
    return stateHome() + "/norvex-audio.log";
}

std::string isoUtcSeconds(long long secondsSinceEpoch)
{
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return buffer;
}

void log(std::string_view message)
{
    try {
        const auto now = std::chrono::system_clock::now();
        const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
        std::string line = isoUtcSeconds(seconds);
        line += ' ';
        line += message;
        // Outside text (a close reason, a site's failure text) must not be able to forge lines.
        std::replace_if(
            line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        line += '\n';

        const std::string path = logFilePath();
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);

        // One write() on an O_APPEND descriptor per line, under one lock, so lines never interleave.
        static std::mutex writeLock;
        std::lock_guard<std::mutex> guard(writeLock);
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            static bool toldOpen = false;
            tellLogFails(path, errno, toldOpen);
            return;
        }
        const off_t before = ::lseek(fd, 0, SEEK_END);
        const char* data = line.data();
        size_t left = line.size();
        while (left > 0) {
            const ssize_t written = ::write(fd, data, left);
            if (written <= 0) break;
            data += written;
            left -= static_cast<size_t>(written);
        }
        if (left > 0) {
            const int error = errno;
            // A line cut short (a full disk) would run into the next one: take back what went in,
            // unless someone else wrote after it.
            struct stat grown {};
            const auto wrote = static_cast<off_t>(line.size() - left);
            if (before >= 0 && wrote > 0 && ::fstat(fd, &grown) == 0 && grown.st_size == before + wrote) {
                [[maybe_unused]] const int trimmed = ::ftruncate(fd, before);
            }
            static bool toldWrite = false;
            tellLogFails(path, error, toldWrite);
        }
        ::close(fd);
    } catch (...) {
        // The log never reports failures.
    }
}

}  // namespace norvex
