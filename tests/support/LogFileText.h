#pragma once

#include "util/Log.h"

#include <fstream>
#include <sstream>
#include <string>

namespace norvex::test {

// Everything the file at `path` holds; empty when there is none.
inline std::string fileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Everything the log file holds so far.
inline std::string logFileText()
{
    return fileText(logFilePath());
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
