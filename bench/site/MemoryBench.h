#pragma once

// What the memory benchmarks of the site client share: figures of this process's resident set
// (ResidentMemory.h), and a fake site in a child process (so that its own copies of what it sends count for nothing),
// which talks with the measured side over two pipes, one line at a time.
#include "ResidentMemory.h"

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace norvex::bench {

inline bool writeLine(int fd, const std::string& line)
{
    const std::string bytes = line + "\n";
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

inline std::string readLine(int fd)
{
    std::string line;
    for (char c; ::read(fd, &c, 1) == 1 && c != '\n';) line += c;
    return line;
}

// Runs `site` in a child process and `measured` here, each with the descriptor it reads the other's
// lines from and the one it writes its own to; `measured`'s result. Call before any thread exists.
inline int runWithSiteInChild(const std::function<int(int fromMeasured, int toMeasured)>& site,
                              const std::function<int(int fromSite, int toSite)>& measured)
{
    int siteToMeasured[2];
    int measuredToSite[2];
    if (::pipe(siteToMeasured) != 0 || ::pipe(measuredToSite) != 0) return 1;
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) ::_exit(site(measuredToSite[0], siteToMeasured[1]));
    const int result = measured(siteToMeasured[0], measuredToSite[1]);
    ::close(measuredToSite[1]);
    ::waitpid(child, nullptr, 0);
    return result;
}

}  // namespace norvex::bench
