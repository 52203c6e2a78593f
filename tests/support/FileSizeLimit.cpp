/*
 * Forks so that the file size limit and the ignored SIGXFSZ apply to the child alone. The parent
 * drains the child's standard error, then reaps the child and maps its exit status.
 */
#include "support/FileSizeLimit.h"

#include <array>
#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace norvex::test {

int runWithFileSizeLimit(off_t limitBytes, const std::function<int()>& body, std::string* standardError)
{
    // Stdio is flushed first so buffered output is not written twice, once by each process.
    std::fflush(nullptr);
    std::array<int, 2> errorPipe{-1, -1};
    if (standardError && ::pipe(errorPipe.data()) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (standardError) {
            ::dup2(errorPipe[1], STDERR_FILENO);
            ::close(errorPipe[0]);
            ::close(errorPipe[1]);
        }
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
        // A limit that cannot be set ends the child with status 100, which the caller sees as if
        // body had returned it.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
        const int result = body();
        std::fflush(nullptr);
        _exit(result);
    }
    if (standardError) {
        ::close(errorPipe[1]);
        standardError->clear();
        std::array<char, 4096> chunk{};
        ssize_t got = 0;
        // Reading to end-of-file before waitpid keeps a child with much output from blocking on a
        // full pipe.
        while ((got = ::read(errorPipe[0], chunk.data(), chunk.size())) > 0)
            standardError->append(chunk.data(), size_t(got));
        ::close(errorPipe[0]);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace norvex::test
