#pragma once

#include "platform/pulse/linux/PulseConnection.h"
#include "support/TestEnvironment.h"
#include "util/SerialQueue.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace norvex::test {

// Polls `condition` until it holds or `limit` has passed; generous limits keep loaded machines green.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Samples handed over from a capture thread.
class SampleLog {
public:
    void add(const std::vector<float>& samples)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        samples_.insert(samples_.end(), samples.begin(), samples.end());
    }
    std::vector<float> all() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return samples_;
    }
    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return samples_.size();
    }
    // The last `count` samples (fewer when fewer arrived).
    std::vector<float> last(std::size_t count) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::size_t from = samples_.size() > count ? samples_.size() - count : 0;
        return std::vector<float>(samples_.begin() + static_cast<std::ptrdiff_t>(from), samples_.end());
    }

private:
    mutable std::mutex mutex_;
    std::vector<float> samples_;
};

// A program started in the background; killed when this goes away.
class BackgroundProcess {
public:
    explicit BackgroundProcess(const std::string& commandLine)
    {
        const auto started = runCommand(commandLine + " >/dev/null 2>&1 & echo $!");
        pid_ = std::atoi(started.output.c_str());
    }
    ~BackgroundProcess()
    {
        if (pid_ > 0) runCommand("kill " + std::to_string(pid_) + " 2>/dev/null");
    }
    int pid() const { return pid_; }

private:
    int pid_ = 0;
};

// Raw float samples written to a file in the test's home, for pacat to play.
inline std::string writeFloatFile(const std::string& name, const std::vector<float>& samples)
{
    const std::string path = testHome() + "/" + name;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * sizeof(float)));
    return path;
}

// The shared connection of one test, with its reconnection queue.
struct PulseTestConnection {
    std::shared_ptr<SerialQueue> retryQueue = std::make_shared<SerialQueue>("norvex.pulse-retry");
    std::shared_ptr<PulseConnection> connection = PulseConnection::create(retryQueue);
};

}  // namespace norvex::test
