#pragma once

#include "platform/desktop/Alerts.h"

#include <QIcon>
#include <QObject>

class QMessageBox;

namespace norvex {

// Alerts and the About window as message boxes opened without a nested event loop. Main thread.
class QtAlerts final : public QObject, public Alerts {
    Q_OBJECT
public:
    // `appIcon` goes on the About window; without one, the application's window icon.
    explicit QtAlerts(QIcon appIcon = QIcon(), QObject* parent = nullptr);

    void ask(const Alert& alert, std::function<void(int button)> answer) override;
    void showAbout(const AboutInfo& about) override;

    // The box shown last, while it is open (for tests).
    QMessageBox* lastBox() const { return last_; }

private:
    QMessageBox* makeBox(const std::string& title, const std::string& message, const std::string& details);

    QIcon appIcon_;
    QMessageBox* last_ = nullptr;
};

}  // namespace norvex
