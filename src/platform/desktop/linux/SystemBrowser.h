#pragma once

#include "platform/desktop/WebAddress.h"

#include <functional>

namespace norvex {

// The desktop's default browser, reached through xdg-open with nothing of the address printed or
// logged: it may carry a key. `notOpened` runs on the main thread when no browser took an address.
BrowserOpener systemBrowser(std::function<void()> notOpened);

}  // namespace norvex
