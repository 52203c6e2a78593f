#pragma once

#include "assistant/ChatEntry.h"
#include "views/chat/ChatLook.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace norvex {

class LinkLabel;

// One message of the chat: the person's on the right on the accent, the assistant's on the left.
class ChatBubble : public QWidget {
public:
    ChatBubble(const ChatEntry& entry, std::function<void(const std::string&)> openLink, QWidget* parent = nullptr);

    const ChatEntry& entry() const { return entry_; }
    const BubbleLook& look() const { return look_; }
    QLabel* text() const { return text_; }
    const std::vector<LinkLabel*>& links() const { return links_; }

private:
    ChatEntry entry_;
    BubbleLook look_;
    QLabel* text_;
    std::vector<LinkLabel*> links_;
};

}  // namespace norvex
