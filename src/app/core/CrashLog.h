#pragma once

#include <exception>
#include <string>

namespace norvex {

// "crashed: " + the exception's type + ": " + its text (nothing after the blank when it has none).
std::string crashLine(const std::exception_ptr& exception);

// From now on an uncaught exception is logged before the process ends.
void logUncaughtExceptions();

}  // namespace norvex
