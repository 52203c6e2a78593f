/*
 * Records the log file's size on construction; added() later rereads the whole file and returns
 * only the text past that size, or nothing if the file has not grown.
 */
#pragma once

#include "util/Log.h"

#include <fstream>
#include <sstream>
#include <string>

namespace norvex::test {

// What the log gained since this object was made.
class LogTail {
public:
    LogTail() : start_(read().size()) {}

    std::string added() const
    {
        const std::string content = read();
        return content.size() > start_ ? content.substr(start_) : std::string();
    }

private:
    static std::string read()
    {
        std::ifstream file(logFilePath());
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }
    size_t start_;
};

}  // namespace norvex::test
