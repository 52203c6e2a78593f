/*
 * Shows the Tavik chat for a session: a scrolling thread of ChatBubbles, a typing line, an error
 * line and an entry field, all driven by a TavikChatModel. Typing updates the model's draft, and
 * Enter or Send asks the model to send. Every model change runs render, which reconciles the
 * bubbles with the model's entries and scrolls to the bottom when the thread grows or the waiting
 * state flips. A TavikChatPoll is given a check that reports true once the store is gone or its
 * recording has ended.
 */
#include "views/chat/TavikChatView.h"

#include "store/SessionStore.h"
#include "util/TextTrim.h"
#include "views/chat/ChatBubble.h"
#include "views/look/PageScroll.h"
#include "views/look/TextButton.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace norvex {

using namespace ViewStyle;

TavikChatView::TavikChatView(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), browser_(context.browser), chat_(store_->apiProvider(), context.main)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    scroll_ = new QScrollArea(this);
    makePageScroll(scroll_);
    scroll_->setWidgetResizable(true);
    auto* content = new QWidget(scroll_);
    thread_ = new QVBoxLayout(content);
    thread_->setContentsMargins(12, 12, 12, 12);
    thread_->setSpacing(10);
    hint_ = plainLabel(QStringLiteral("Ask Tavik about this session."), TextStyle::callout, Tone::secondary, false,
                       content);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setContentsMargins(0, 40, 0, 40);
    typing_ = plainLabel(QStringLiteral("Tavik is typing\u2026"), TextStyle::caption, Tone::secondary, false, content);
    thread_->addWidget(hint_);
    thread_->addWidget(typing_);
    thread_->addStretch(1);
    scroll_->setWidget(content);
    stack->addWidget(scroll_, 1);

    error_ = plainLabel({}, TextStyle::caption, Tone::red, false, this);
    error_->setWordWrap(true);
    error_->setContentsMargins(12, 0, 12, 4);
    stack->addWidget(error_);

    auto* entry = new QHBoxLayout();
    entry->setContentsMargins(10, 10, 10, 10);
    entry->setSpacing(8);
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("Ask Tavik\u2026"));
    send_ = new TextButton(QStringLiteral("Send"), TextButton::Kind::standard, this);
    entry->addWidget(field_, 1);
    entry->addWidget(send_);
    stack->addLayout(entry);

    // The handler listens to textEdited, so render's setText when it restores the draft does not
    // echo back into the model.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) { chat_.setDraft(text.toStdString()); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { send(); });
    connect(send_, &QPushButton::clicked, this, [this] { send(); });
    connect(&chat_, &TavikChatModel::changed, this, [this] { render(); });
    render();

    // A weak pointer keeps the poll's check from holding the store alive, and a store that is
    // already gone counts as ended.
    std::weak_ptr<SessionStore> weak = store_;
    poll_ = std::make_unique<TavikChatPoll>(&chat_, context.main, [weak] {
        auto store = weak.lock();
        return !store || store->rec() == SessionStore::Rec::ended;
    });
}

TavikChatView::~TavikChatView()
{
    // The poll goes first: it must not start a fetch on a model being torn down.
    poll_.reset();
}

void TavikChatView::send()
{
    chat_.send();
}

void TavikChatView::render()
{
    const auto& items = chat_.items();
    std::vector<std::pair<std::string, ChatEntry>> entries;
    // Each entry is paired with its id written as a string before being handed to reconcile.
    for (const ChatEntry& entry : items) entries.emplace_back(std::to_string(entry.id), entry);
    bubbles_.reconcile(
        entries,
        [this](const ChatEntry& entry) {
            return new ChatBubble(
                entry, [this](const std::string& url) { openWebAddress(url, browser_); }, thread_->parentWidget());
        },
        thread_, 1);

    hint_->setVisible(items.empty() && !chat_.waiting());
    typing_->setVisible(chat_.waiting());
    showText(error_, chat_.error());
    const QString draft = qs(chat_.draft());
    if (field_->text() != draft) field_->setText(draft);
    // Send needs a draft that is not blank and no reply pending, so a draft of only spaces leaves
    // the button disabled.
    send_->setEnabled(!chat_.waiting() && !trimWhitespace(chat_.draft()).empty());

    // The view scrolls only when the count or the waiting state changed, so a render caused by an
    // error or a draft edit leaves the reader's position alone.
    if (items.size() != shownCount_ || chat_.waiting() != shownWaiting_) {
        shownCount_ = items.size();
        shownWaiting_ = chat_.waiting();
        // After the layout has taken the new rows.
        QPointer<QScrollArea> scroll(scroll_);
        // The zero-delay timer runs after control returns to the event loop. The scroll area is
        // the timer's context and is also checked through the QPointer before use.
        QTimer::singleShot(0, scroll_, [scroll] {
            if (scroll) scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        });
    }
}

}  // namespace norvex
