#pragma once

#include "platform/desktop/WebAddress.h"

namespace norvex {

// The desktop's default browser.
BrowserOpener systemBrowser();

}  // namespace norvex
