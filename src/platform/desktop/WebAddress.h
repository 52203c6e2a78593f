#pragma once

#include <QUrl>

#include <functional>
#include <string>

namespace norvex {

// Hands an address to the desktop's browser.
using BrowserOpener = std::function<void(const QUrl&)>;

// Whether `address` is an http or https address with a host.
bool isWebAddress(const std::string& address);

// Opens `address` only when it is an http or https address with a host; false otherwise.
bool openWebAddress(const std::string& address, const BrowserOpener& open);

}  // namespace norvex
