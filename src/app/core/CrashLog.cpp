/*
 * Turns an exception into a one-line crash record and installs a terminate handler that logs that
 * line and then aborts the process. The line carries the exception's readable type and, for
 * standard exceptions, its text.
 */
#include "app/core/CrashLog.h"

#include "util/Log.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace norvex {

namespace {

std::string readableType(const std::type_info* type)
{
    if (!type) return "unknown";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                std::free);
    // When demangling fails, the raw type name is used instead. The demangled buffer is released
    // with free.
    return status == 0 && name ? name.get() : type->name();
}

}  // namespace

std::string crashLine(const std::exception_ptr& exception)
{
    // No current exception, as when terminate is called directly, gives only the prefix.
    if (!exception) return "crashed: terminate: ";
    std::string reason;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
    }
    // An exception not derived from std::exception still has its type named, with an empty reason.
    return "crashed: " + readableType(exception.__cxa_exception_type()) + ": " + reason;
}

void logUncaughtExceptions()
{
    std::set_terminate([] {
        log(crashLine(std::current_exception()));
        std::abort();
    });
}

}  // namespace norvex
