#pragma once

#include "platform/desktop/WebAddress.h"

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace norvex {

class VoiceAgentModel;

// The small window that sends the meeting bot to a meeting. Made on the first show() and kept;
// closing only hides it and stops what its model follows.
class VoiceAgentWindow : public QObject {
    Q_OBJECT
public:
    using ModelFactory = std::function<std::unique_ptr<VoiceAgentModel>()>;

    VoiceAgentWindow(ModelFactory makeModel, BrowserOpener openBrowser, QObject* parent = nullptr);
    ~VoiceAgentWindow() override;

    void show();

    VoiceAgentModel* model() const { return model_.get(); }
    QWidget* window() const { return window_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowWillClose();
    // Brings the shown window back whole onto its screen after the screens changed (a laptop that
    // leaves its monitor).
    void keepOnScreen();

    ModelFactory makeModel_;
    BrowserOpener openBrowser_;
    std::unique_ptr<VoiceAgentModel> model_;
    std::unique_ptr<QWidget> window_;
};

}  // namespace norvex
