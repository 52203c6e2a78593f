#pragma once

#include <functional>
#include <string>

#include <sys/types.h>

namespace norvex::test {

// Runs `body` in a child process whose files cannot grow past `limitBytes`: a write past it fails
// (EFBIG, SIGXFSZ ignored) as on a full disk, without root and without touching this process.
// Returns what `body` returned, or -1 when the child did not end normally. The child's standard
// error goes to `standardError` when given: a pipe, which the limit does not cut short.
int runWithFileSizeLimit(off_t limitBytes, const std::function<int()>& body, std::string* standardError = nullptr);

}  // namespace norvex::test
