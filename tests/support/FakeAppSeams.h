#pragma once

#include "app/core/AppCapture.h"
#include "app/core/AppDesktop.h"
#include "app/core/AppStore.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace norvex::test {

// One log that every seam fake writes to, so a test can assert the order across them.
struct SeamLog {
    // Every event in arrival order; duplicates are kept, which count() relies on.
    std::vector<std::string> events;

    void add(std::string event) { events.push_back(std::move(event)); }
    // Exact string match, not a prefix.
    bool has(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
    size_t count(const std::string& event) const
    {
        return static_cast<size_t>(std::count(events.begin(), events.end(), event));
    }
    // The events starting with `prefix`, in order.
    std::vector<std::string> starting(const std::string& prefix) const
    {
        // rfind(prefix, 0) == 0 means "starts with": prefix "video." picks "video.start:-" and
        // "video.finish" but not "screens.stop"; an empty prefix picks all.
        std::vector<std::string> found;
        for (const auto& event : events)
            if (event.rfind(prefix, 0) == 0) found.push_back(event);
        return found;
    }
    // Whether `first` was logged before `second` (both must be there).
    bool before(const std::string& first, const std::string& second) const
    {
        // Only the first occurrence of each counts: with events {a, b, a}, before("b", "a") is
        // false. It is also false when both are the same event.
        auto a = std::find(events.begin(), events.end(), first);
        auto b = std::find(events.begin(), events.end(), second);
        return a != events.end() && b != events.end() && a < b;
    }
};

// A store that keeps the state it is given and logs its lifecycle and changes under its own name.
class FakeAppStore final : public AppStore {
public:
    FakeAppStore(std::shared_ptr<SeamLog> log, std::string name) : log_(std::move(log)), name_(std::move(name)) {}

    // Kept rather than called, so a test can fire the store's callbacks itself.
    StoreCallbacks callbacks;
    std::function<void()> onOwned;
    Prefs currentPrefs;
    // Counts every setPrefs call, even one that writes the same value.
    int prefsWrites = 0;
    // Starting at Rec::ended means setRecording(Rec::ended) on a fresh store logs nothing.
    Rec rec = Rec::ended;
    Delivery delivery = Delivery::sending;
    Deletion deletion = Deletion::none;
    bool muted = false;
    std::optional<std::string> account;
    bool started = false;
    bool closed = false;

    void setCallbacks(StoreCallbacks set) override { callbacks = std::move(set); }
    void setOnOwned(std::function<void()> set) override { onOwned = std::move(set); }
    void start() override
    {
        started = true;
        log_->add(name_ + ".start");
    }
    void close() override
    {
        closed = true;
        log_->add(name_ + ".close");
    }
    Prefs prefs() const override { return currentPrefs; }
    void setPrefs(const Prefs& prefs) override
    {
        currentPrefs = prefs;
        ++prefsWrites;
    }
    void setRecording(Rec set) override { logChange(rec, set, "rec", {"recording", "paused", "ended"}); }
    void setDeletion(Deletion set) override { logChange(deletion, set, "deletion", {"none", "deleting", "deleted"}); }
    void setDelivery(Delivery set) override { logChange(delivery, set, "delivery", {"sending", "held", "lost"}); }
    bool micMuted() const override { return muted; }
    void setMicMuted(bool set) override { muted = set; }
    void setAccount(const std::optional<std::string>& set) override { account = set; }
    void saveToAccount() override { log_->add(name_ + ".saveToAccount"); }
    void voiceSay(const std::string& marker) override { log_->add(name_ + ".say:" + marker); }

private:
    // Logs "<name>.<what>:<the value's name>" when `set` changes `field`; `names` in the enum's order.
    template <typename Value>
    void logChange(Value& field, Value set, const char* what, std::initializer_list<const char*> names)
    {
        // Setting the current value logs nothing, so repeated identical sets show up once.
        if (set == field) return;
        field = set;
        // The enum's integer indexes `names`: in the order given above, Rec::paused would log
        // "store1.rec:paused".
        log_->add(name_ + "." + what + ":" + names.begin()[static_cast<int>(set)]);
    }

    std::shared_ptr<SeamLog> log_;
    std::string name_;
};

// Makes session stores named by how many were made before, and one idle store at a time.
class FakeAppStores final : public AppStores {
public:
    explicit FakeAppStores(std::shared_ptr<SeamLog> log) : log_(std::move(log)) {}

    std::vector<std::shared_ptr<FakeAppStore>> made;
    std::vector<SessionInfo> infos;

    std::shared_ptr<AppStore> makeSession(const SessionInfo& info, const std::optional<std::string>& account) override
    {
        // The first session store is "store1", the second "store2", matching their positions in
        // `made`.
        const std::string name = "store" + std::to_string(made.size() + 1);
        auto store = std::make_shared<FakeAppStore>(log_, name);
        store->account = account;
        made.push_back(store);
        infos.push_back(info);
        log_->add("stores.make:" + name);
        return store;
    }
    std::shared_ptr<AppStore> makeIdle(const std::string& site, const std::optional<std::string>& account) override
    {
        // Each call replaces `idle`; only the latest idle store is kept, always logged as "idle".
        idle = std::make_shared<FakeAppStore>(log_, "idle");
        idle->account = account;
        log_->add("stores.makeIdle:" + site);
        return idle;
    }
    // Needs at least one session store made; `made` must not be empty.
    FakeAppStore& latest() { return *made.back(); }
    std::shared_ptr<FakeAppStore> idle;

private:
    std::shared_ptr<SeamLog> log_;
};

class FakeKeyScreens final : public KeyScreensControl {
public:
    FakeKeyScreens(std::shared_ptr<SeamLog> log, std::string socket) : log_(std::move(log)), socket(std::move(socket))
    {
    }
    std::shared_ptr<SeamLog> log_;
    // Kept so a test can check which socket address the capture seam was given.
    std::string socket;

    void start(const std::optional<DetectedCall>& call, bool paused) override
    {
        // "-" stands for no call, so start(nullopt, true) logs "screens.start:-:paused".
        log_->add("screens.start:" + (call ? call->app : "-") + (paused ? ":paused" : ""));
    }
    void setCall(const std::optional<DetectedCall>& call) override
    {
        log_->add("screens.call:" + (call ? call->app : "-"));
    }
    void setPaused(bool paused) override { log_->add(paused ? "screens.paused" : "screens.resumed"); }
    void stop() override { log_->add("screens.stop"); }
};

class FakeVideo final : public VideoControl {
public:
    FakeVideo(std::shared_ptr<SeamLog> log, std::string site, std::string token)
        : log_(std::move(log)), site(std::move(site)), token(std::move(token))
    {
    }
    std::shared_ptr<SeamLog> log_;
    std::string site;
    std::string token;
    // Stored only; a test calls it to report which application the video saw.
    std::function<void(const std::optional<std::string>&)> onApp;

    void setOnApp(std::function<void(const std::optional<std::string>&)> set) override { onApp = std::move(set); }
    void start(const std::optional<DetectedCall>& call, bool paused) override
    {
        log_->add("video.start:" + (call ? call->app : "-") + (paused ? ":paused" : ""));
    }
    void setCall(const std::optional<DetectedCall>& call) override
    {
        log_->add("video.call:" + (call ? call->app : "-"));
    }
    void setPaused(bool paused) override { log_->add(paused ? "video.paused" : "video.resumed"); }
    void finish() override { log_->add("video.finish"); }
    void discard() override { log_->add("video.discard"); }
};

// Capture seam whose answers come from its fields; every control it makes is kept in `screens` or
// `videos` in creation order.
class FakeAppCapture final : public AppCapture {
public:
    explicit FakeAppCapture(std::shared_ptr<SeamLog> log) : log_(std::move(log)) {}

    // Returned as is on every scan until the test changes it.
    CallScan now;  // what scan() reports
    bool screenAllowed = true;
    bool accessibility = true;
    std::vector<std::shared_ptr<FakeKeyScreens>> screens;
    std::vector<std::shared_ptr<FakeVideo>> videos;

    CallScan scan() override { return now; }
    std::shared_ptr<KeyScreensControl> makeKeyScreens(const std::string& socketAddress) override
    {
        screens.push_back(std::make_shared<FakeKeyScreens>(log_, socketAddress));
        return screens.back();
    }
    std::shared_ptr<VideoControl> makeVideo(const std::string& site, const std::string& token) override
    {
        videos.push_back(std::make_shared<FakeVideo>(log_, site, token));
        return videos.back();
    }
    // Logs instead of waiting, so a test can see where draining would have happened.
    void waitForVideoQueue() override { log_->add("video.queueDrained"); }
    void sendLeftovers() override { log_->add("capture.sendLeftovers"); }
    bool screenRecordingAllowed() override { return screenAllowed; }
    bool accessibilityTrusted() override { return accessibility; }
    void setOnAccessibilityChange(std::function<void()> changed) override { accessibilityChanged = std::move(changed); }
    // A test calls this to simulate the accessibility permission changing.
    std::function<void()> accessibilityChanged;

private:
    std::shared_ptr<SeamLog> log_;
};

class FakeAppDesktop final : public AppDesktop {
public:
    explicit FakeAppDesktop(std::shared_ptr<SeamLog> log) : log_(std::move(log)) {}

    bool screenAllowed = true;
    bool windowShowing = false;
    // Redraws are counted, not logged, so they never appear in SeamLog order checks.
    int draws = 0;
    // Where the calls that the desktop's own parts answer (notifications, the call watch, the
    // countdowns, the bot prompts, the microphone) go on to, besides the log.
    AppDesktop* handOver = nullptr;

    void registerNotifications() override
    {
        log_->add("desktop.registerNotifications");
        if (handOver) handOver->registerNotifications();
    }
    void showStatusItem() override { log_->add("desktop.showStatusItem"); }
    void askNotificationPermission(bool logAnswer) override
    {
        // ":logged" marks requests that asked for the answer to be logged.
        log_->add(std::string("desktop.askNotifications") + (logAnswer ? ":logged" : ""));
        if (handOver) handOver->askNotificationPermission(logAnswer);
    }
    void drawStatus() override { ++draws; }
    void notify(const Notification& notification) override
    {
        // Title and body joined with "|", e.g. "desktop.notify:Saved|Done".
        log_->add("desktop.notify:" + notification.title + "|" + notification.body);
        if (handOver) handOver->notify(notification);
    }
    void removeNotification(const std::string& identifier) override
    {
        log_->add("desktop.remove:" + identifier);
        if (handOver) handOver->removeNotification(identifier);
    }
    void alert(const std::string& message) override { log_->add("desktop.alert:" + message); }
    void activate() override { log_->add("desktop.activate"); }
    void openInBrowser(const std::string& address) override { log_->add("desktop.browser:" + address); }
    void watchCalls() override
    {
        log_->add("desktop.watchCalls");
        if (handOver) handOver->watchCalls();
    }
    void stopCountdown() override
    {
        log_->add("desktop.stopCountdown");
        if (handOver) handOver->stopCountdown();
    }
    void askBot(const std::string& label) override
    {
        log_->add("desktop.askBot:" + label);
        if (handOver) handOver->askBot(label);
    }
    void askBotJoined(const std::string& bot) override
    {
        log_->add("desktop.askBotJoined:" + bot);
        if (handOver) handOver->askBotJoined(bot);
    }
    void setMicSilent(bool silent) override
    {
        log_->add(std::string("desktop.micSilent:") + (silent ? "yes" : "no"));
        if (handOver) handOver->setMicSilent(silent);
    }
    void checkAccount() override { log_->add("desktop.checkAccount"); }
    void signIn() override { log_->add("desktop.signIn"); }
    void signOut() override { log_->add("desktop.signOut"); }
    void openSession() override { log_->add("desktop.openSession"); }
    bool mayCaptureScreen() override { return screenAllowed; }
    void toggleKeyScreens() override { log_->add("desktop.toggleKeyScreens"); }
    void menuAction(MenuAction action) override
    {
        // The menu action is logged by its integer value.
        log_->add("desktop.menu:" + std::to_string(static_cast<int>(action)));
    }
    void openWindow() override { log_->add("desktop.openWindow"); }
    // Reports windowShowing without changing it, so repeated calls give the same answer.
    bool hideWindows() override
    {
        log_->add("desktop.hideWindows");
        return windowShowing;
    }
    void makeSessionWindow(const std::shared_ptr<AppStore>&) override { log_->add("desktop.makeSessionWindow"); }
    void showSessionWindow() override { log_->add("desktop.showSessionWindow"); }

private:
    std::shared_ptr<SeamLog> log_;
};

}  // namespace norvex::test
