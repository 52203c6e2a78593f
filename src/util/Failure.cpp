/*
 * Turns a nonzero status into a Failure whose text names the action and the code.
 */
#include "util/Failure.h"

#include "util/NumberFormat.h"

namespace norvex {

void check(std::int32_t status, std::string_view phrase)
{
    if (status == 0) return;
    throw Failure("Could not " + std::string(phrase) + " (error " + formatInt(status) + ").");
}

}  // namespace norvex
