#pragma once

#include "platform/desktop/BrowserLauncher.h"

#include <string>
#include <vector>

namespace norvex::test {

// Answers at once, as `opens` says, and keeps every address it was given.
class FakeBrowserLauncher final : public BrowserLauncher {
public:
    bool opens = true;
    std::vector<std::string> asked;  // fully encoded

    void open(const QUrl& url, std::function<void(bool opened)> done) override
    {
        asked.push_back(url.toString(QUrl::FullyEncoded).toStdString());
        done(opens);
    }
};

}  // namespace norvex::test
