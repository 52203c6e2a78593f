#pragma once

#include "app/desktop/tray/DesktopSessions.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace norvex::test {

// A window that remembers whether it shows.
class FakeShellWindow final : public ShellWindow {
public:
    struct Look {
        bool shown = false;
        bool mini = false;
        bool expandedLast = false;
    };
    explicit FakeShellWindow(std::shared_ptr<Look> look) : look_(std::move(look)) {}
    void show(bool expand) override
    {
        look_->shown = true;
        look_->expandedLast = expand;
        if (expand) look_->mini = false;
    }
    void hide() override { look_->shown = false; }
    void minimize() override { look_->mini = true; }
    bool isShown() const override { return look_->shown; }
    bool isMini() const override { return look_->mini; }

private:
    std::shared_ptr<Look> look_;
};

// Facts set by the test per store; requests recorded as "request:value".
class FakeDesktopSessions final : public DesktopSessions {
public:
    std::map<const AppStore*, StoreFacts> storeFacts;
    std::vector<std::string> requests;
    // The windows made, by store, still readable after the shell let go of them.
    std::map<const AppStore*, std::shared_ptr<FakeShellWindow::Look>> windows;

    std::optional<StoreFacts> facts(const std::shared_ptr<AppStore>& store) override
    {
        const auto found = storeFacts.find(store.get());
        if (found == storeFacts.end()) return StoreFacts{};
        return found->second;
    }
    void request(const std::shared_ptr<AppStore>&, StoreRequest request, const std::string& value) override
    {
        static const char* const names[] = {"setTavikMode",     "openWhiteboard", "copyWhiteboardLink", "openDocuments",
                                            "removeVoiceAgent", "addVoiceAgent",  "removeBot"};
        requests.push_back(std::string(names[static_cast<int>(request)]) + ":" + value);
    }
    std::unique_ptr<ShellWindow> makeWindow(const std::shared_ptr<AppStore>& store) override
    {
        auto look = std::make_shared<FakeShellWindow::Look>();
        windows[store.get()] = look;
        return std::make_unique<FakeShellWindow>(look);
    }
};

}  // namespace norvex::test
