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

}  // namespace norvex::test
