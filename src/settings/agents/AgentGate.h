#pragma once

#include <QWidget>

#include <memory>

class QPushButton;

namespace norvex {

class SessionStore;

// In place of the form for a session that only the page that started it may change: a lock, why,
// and the way to that page (and to signing in, while signed out).
class AgentGate : public QWidget {
public:
    explicit AgentGate(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);

    QPushButton* openInBrowserButton() const { return openInBrowser_; }
    QPushButton* signInButton() const { return signIn_; }

private:
    std::shared_ptr<SessionStore> store_;
    QPushButton* openInBrowser_;
    QPushButton* signIn_;
};

}  // namespace norvex
