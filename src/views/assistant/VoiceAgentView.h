#pragma once

#include "assistant/VoiceAgentChoice.h"
#include "platform/desktop/WebAddress.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace norvex {

class VoiceAgentModel;

// The bot window's form: meeting link, voice agent and title, the state of the dispatch, and the
// result once the bot has joined.
class VoiceAgentView : public QWidget {
    Q_OBJECT
public:
    VoiceAgentView(VoiceAgentModel* model, BrowserOpener openBrowser, QWidget* parent = nullptr);

    QLineEdit* linkField;
    QComboBox* agentPicker;
    QLineEdit* titleField;
    QWidget* progressRow;
    QLabel* progressText;
    QWidget* joinedBox;
    QPushButton* openPageButton;
    QWidget* activeRow;
    QLabel* activeText;
    QPushButton* removeButton;
    QPushButton* addAnotherButton;
    QLabel* failureText;
    QWidget* buttonRow;
    QPushButton* sendButton;
    QPushButton* sendWithoutVoiceButton;

private:
    void render();

    QPointer<VoiceAgentModel> model_;
    BrowserOpener openBrowser_;
    std::vector<VoiceAgentChoice> shownAgents_;
};

}  // namespace norvex
