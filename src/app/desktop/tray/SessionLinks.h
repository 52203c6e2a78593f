#pragma once

#include <functional>
#include <memory>
#include <string>

namespace norvex {

class Alerts;
class App;

// Links of the app's own scheme, with which a session page asks this computer to record into
// it. Any web page can send one, so an acceptable link asks first; one question at a time.
// Main thread.
class SessionLinks {
public:
    // `beforeAttach` runs just before a link is attached: an automatic start's cancel window
    // must not stay open over the linked session.
    SessionLinks(std::shared_ptr<Alerts> alerts, std::function<void()> beforeAttach)
        : alerts_(std::move(alerts)), beforeAttach_(std::move(beforeAttach))
    {
    }

    void open(App& app, const std::string& link);
    bool asking() const { return *asking_; }

private:
    static void attach(App& app, const std::string& link, const std::string& page,
                       const std::function<void()>& beforeAttach);
    static void refuse(App& app, const std::string& link);

    std::shared_ptr<Alerts> alerts_;
    std::function<void()> beforeAttach_;
    // Shared with the open question's answer.
    std::shared_ptr<bool> asking_ = std::make_shared<bool>(false);
};

}  // namespace norvex
