/*
 * Declares the assistant chat tab widget. It owns a TavikChatModel and a TavikChatPoll, and it
 * builds the thread as a scroll area whose bubbles are kept in a KeyedWidgets keyed by ChatEntry.
 * The question field and send button sit below the thread. The getters expose each part, and the
 * private render and send are the steps that update the tab.
 */
#pragma once

#include "assistant/TavikChatModel.h"
#include "assistant/TavikChatPoll.h"
#include "views/ViewContext.h"
#include "views/look/KeyedWidgets.h"

#include <QWidget>

#include <memory>
#include <vector>

// Forward declarations keep the Qt widget headers out of every file that includes this one.
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace norvex {

class ChatBubble;
class SessionStore;

// The assistant chat tab: the thread, kept fresh while the tab shows, and the question field. Its
// chat model lives as long as the tab.
class TavikChatView : public QWidget {
public:
    TavikChatView(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent = nullptr);
    ~TavikChatView() override;

    TavikChatModel& chat() { return chat_; }
    QLabel* hint() const { return hint_; }
    QLabel* typing() const { return typing_; }
    QLabel* errorLine() const { return error_; }
    QLineEdit* field() const { return field_; }
    QPushButton* sendButton() const { return send_; }
    QScrollArea* thread() const { return scroll_; }
    // Returns a reference into bubbles_, so it stays usable only while the view lives.
    const std::vector<KeyedWidgets<ChatEntry>::Entry>& bubbles() const { return bubbles_.entries(); }

private:
    void render();
    void send();

    std::shared_ptr<SessionStore> store_;
    BrowserOpener browser_;
    // Declared before poll_, so the model is built before the poll and destroyed after it.
    TavikChatModel chat_;
    std::unique_ptr<TavikChatPoll> poll_;
    QScrollArea* scroll_;
    QVBoxLayout* thread_;
    QLabel* hint_;
    QLabel* typing_;
    QLabel* error_;
    QLineEdit* field_;
    QPushButton* send_;
    KeyedWidgets<ChatEntry> bubbles_;
    // The count and the waiting flag start at 0 and false, so before the first render nothing
    // counts as shown.
    size_t shownCount_ = 0;
    bool shownWaiting_ = false;
};

}  // namespace norvex
