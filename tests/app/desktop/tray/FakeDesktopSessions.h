#pragma once

#include "app/desktop/tray/DesktopSessions.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace norvex::test {

// A window that remembers whether it shows and reports each change, as the real one does.
class FakeShellWindow final : public ShellWindow {
public:
    struct Look {
        bool shown = false;
        bool mini = false;
        bool expandedLast = false;
        FakeShellWindow* window = nullptr;  // while it exists
    };
    explicit FakeShellWindow(std::shared_ptr<Look> look) : look_(std::move(look)) { look_->window = this; }
    ~FakeShellWindow() override { look_->window = nullptr; }
    void show(bool expand) override
    {
        look_->expandedLast = expand;
        change(true, expand ? false : look_->mini);
    }
    void hide() override { change(false, look_->mini); }
    void minimize() override { change(look_->shown, true); }
    bool isShown() const override { return look_->shown; }
    bool isMini() const override { return look_->mini; }

    // The person's own doing: a tap on the bubble, the panel's close button.
    void tapBubble() { change(look_->shown, false); }
    void closePanel() { change(false, look_->mini); }

private:
    void change(bool shown, bool mini)
    {
        look_->shown = shown;
        look_->mini = mini;
        if (onChange) onChange();
    }

    std::shared_ptr<Look> look_;
};

// Facts set by the test per store; requests recorded as "request:value".
class FakeDesktopSessions final : public DesktopSessions {
public:
    std::map<const AppStore*, StoreFacts> storeFacts;
    std::map<const AppStore*, std::function<void()>> watchers;
    std::vector<std::string> requests;
    // The windows made, by store, still readable after the shell let go of them.
    std::map<const AppStore*, std::shared_ptr<FakeShellWindow::Look>> windows;

    std::optional<StoreFacts> facts(const std::shared_ptr<AppStore>& store) override
    {
        const auto found = storeFacts.find(store.get());
        if (found == storeFacts.end()) return StoreFacts{};
        return found->second;
    }
    void watch(const std::shared_ptr<AppStore>& store, std::function<void()> changed) override
    {
        watchers[store.get()] = std::move(changed);
    }
    // Sets a store's facts and tells its watcher, as a store whose facts change by themselves.
    void change(const AppStore* store, StoreFacts facts)
    {
        storeFacts[store] = std::move(facts);
        if (const auto found = watchers.find(store); found != watchers.end()) found->second();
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
