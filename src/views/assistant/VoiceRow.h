#pragma once

#include "assistant/VoiceAgentChoice.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace norvex {

class VoiceSession;

// The footer row of the session's voice agent: who is active and speaking, or a picker to add one.
class VoiceRow : public QWidget {
    Q_OBJECT
public:
    explicit VoiceRow(VoiceSession* voice, QWidget* parent = nullptr);

    QLabel* icon;
    QLabel* updateText;
    QWidget* activeBox;
    QLabel* speakingDot;
    QLabel* agentName;
    QPushButton* removeButton;
    QWidget* pickBox;
    QComboBox* agentPicker;
    QPushButton* addButton;
    QLabel* hint;
    QLabel* errorLine;

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();

    QPointer<VoiceSession> voice_;
    std::vector<VoiceAgentChoice> shownAgents_;
};

}  // namespace norvex
