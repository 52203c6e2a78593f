#pragma once

#include "site/AgentCard.h"
#include "site/DisplayMeta.h"
#include "views/ViewContext.h"
#include "views/look/KeyedWidgets.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace norvex {

class BusyDot;
class CardView;
class Empty;
class SessionStore;
class WindowsRow;

// The agents tab: the count and who is at work, "Add agent", the display chips, and the cards,
// newest first. Cards are kept by id; a long list is built in batches between events, from the top.
class AgentsView : public QWidget {
public:
    // How many cards the first build makes, and each later batch.
    static constexpr size_t kFirstCards = 12;
    static constexpr size_t kBatchCards = 4;

    struct CardInput {
        AgentCard card;
        std::optional<DisplayMeta> window;
        bool unread = false;
        bool operator==(const CardInput&) const = default;
    };

    AgentsView(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent = nullptr);
    ~AgentsView() override;

    QLabel* count() const { return count_; }
    QWidget* busyBox() const { return busyBox_; }
    QLabel* busyText() const { return busyText_; }
    QPushButton* addButton() const { return add_; }
    WindowsRow* windowsRow() const { return windows_; }
    Empty* placeholder() const { return placeholder_; }
    QScrollArea* list() const { return scroll_; }
    // The card widgets built so far, in the list's order.
    std::vector<CardView*> cards() const;
    // Cards still waiting for their widget.
    size_t pendingCards() const;

private:
    void renderHeader();
    void renderCards();
    void buildMore();
    void growToFit();

    std::shared_ptr<SessionStore> store_;
    ViewContext context_;
    QLabel* count_;
    QWidget* busyBox_;
    QLabel* busyText_;
    QPushButton* add_;
    WindowsRow* windows_;
    QWidget* windowsDivider_;
    QScrollArea* scroll_;
    QVBoxLayout* list_;
    Empty* placeholder_;
    KeyedWidgets<CardInput> cards_;
    std::vector<std::pair<std::string, CardInput>> wanted_;
    size_t limit_ = kFirstCards;  // the leading cards that get a widget now
    TimerHandle batch_;
};

}  // namespace norvex
