#pragma once

#include "util/Log.h"

#include <fstream>
#include <sstream>
#include <string>

namespace norvex::test {

// Everything the log file holds so far.
inline std::string logFileText()
{
    std::ifstream file(logFilePath());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// What the log gained since this object was made.
class LogTail {
public:
    LogTail() : start_(logFileText().size()) {}

    std::string added() const
    {
        const std::string content = logFileText();
        return content.size() > start_ ? content.substr(start_) : std::string();
    }

private:
    size_t start_;
};

}  // namespace norvex::test
