#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace norvex {

class VoiceSession;

// The banner shown while the meeting bot is in the same call as this recording: stop recording
// here, or ask the bot to leave.
class SameCallBanner : public QWidget {
    Q_OBJECT
public:
    // Asks the person to confirm the bot's removal; true to go ahead.
    using Confirm = std::function<bool(QWidget* parent)>;

    SameCallBanner(VoiceSession* voice, std::function<void()> onStop, Confirm confirmLeave = askToRemoveTavik,
                   QWidget* parent = nullptr);

    static bool askToRemoveTavik(QWidget* parent);
    bool confirmingLeave() const { return confirmLeave_; }

    QWidget* content;  // hidden while the bot is not in this call
    QLabel* title;
    QLabel* textOnlyLine;
    QPushButton* stopButton;
    QPushButton* leaveButton;
    QLabel* errorLine;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void leave();

    QPointer<VoiceSession> voice_;
    std::function<void()> onStop_;
    Confirm confirm_;
    bool confirmLeave_ = false;
};

}  // namespace norvex
