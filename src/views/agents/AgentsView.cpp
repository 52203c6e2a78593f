#include "views/agents/AgentsView.h"

#include "store/SessionStore.h"
#include "views/agents/AgentsLook.h"
#include "views/agents/CardView.h"
#include "views/agents/WindowsRow.h"
#include "views/look/BusyDot.h"
#include "views/look/CachedHeight.h"
#include "views/look/Empty.h"
#include "views/look/PageScroll.h"
#include "views/look/TextButton.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>

namespace norvex {

using namespace ViewStyle;

AgentsView::AgentsView(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), context_(context)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(12, 8, 12, 8);
    // Its own spacing: a nested row would take the stack's none, and the work text would run into the button.
    header->setSpacing(8);
    count_ = mediumLabel({}, TextStyle::caption, Tone::secondary, this);
    header->addWidget(count_);
    header->addStretch(1);
    busyBox_ = new QWidget(this);
    auto* busy = new QHBoxLayout(busyBox_);
    busy->setContentsMargins(0, 0, 0, 0);
    busy->setSpacing(4);
    busy->addWidget(new BusyDot(Tone::accent, context.motion.get(), busyBox_));
    busyText_ = mediumLabel({}, TextStyle::caption, Tone::accent, busyBox_);
    busy->addWidget(busyText_);
    header->addWidget(busyBox_);
    auto* add = new TextButton(QStringLiteral("Add agent"), TextButton::Kind::prominent, this);
    add->setSymbol("plus", 10);
    add_ = add;
    add_->setToolTip(QStringLiteral("Set up an agent for this session"));
    header->addWidget(add_);
    stack->addLayout(header);
    stack->addWidget(divider(this));

    windows_ = new WindowsRow(store_, context_, this);
    windowsDivider_ = divider(this);
    stack->addWidget(windows_);
    stack->addWidget(windowsDivider_);

    scroll_ = new QScrollArea(this);
    makePageScroll(scroll_);
    scroll_->setWidgetResizable(true);
    auto* content = new QWidget(scroll_);
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(12, 12, 12, 12);
    list_->setSpacing(10);
    placeholder_ = new Empty(
        "sparkles", "Agents speak up here when they have something to say. Add one with the + button.", content);
    list_->addWidget(placeholder_);
    list_->addStretch(1);
    scroll_->setWidget(content);
    stack->addWidget(scroll_, 1);

    connect(add_, &QPushButton::clicked, this, [this] { store_->openSetup(); });
    connect(store_.get(), &SessionStore::busyChanged, this, [this] { renderHeader(); });
    connect(store_.get(), &SessionStore::displaysChanged, this, [this] { renderHeader(); });
    for (auto signal : {&SessionStore::cardsChanged, &SessionStore::displaysChanged, &SessionStore::seenRevChanged}) {
        connect(store_.get(), signal, this, [this] { renderCards(); });
    }
    renderHeader();
    renderCards();
}

AgentsView::~AgentsView()
{
    batch_.cancel();
}

std::vector<CardView*> AgentsView::cards() const
{
    std::vector<CardView*> widgets;
    for (const auto& entry : cards_.entries()) {
        widgets.push_back(static_cast<CardView*>(static_cast<CachedHeight*>(entry.widget)->content()));
    }
    return widgets;
}

size_t AgentsView::pendingCards() const
{
    return wanted_.size() - cards_.entries().size();
}

void AgentsView::renderHeader()
{
    count_->setText(qs(agentsCountText(store_->cards().size())));
    const auto& busy = store_->busy();
    busyBox_->setVisible(!busy.empty());
    if (!busy.empty()) busyText_->setText(qs(busyHeader(busy)));
    const bool chips = !store_->displays().empty() || !busy.empty();
    windows_->setVisible(chips);
    windowsDivider_->setVisible(chips);
}

void AgentsView::renderCards()
{
    const auto& cards = store_->cards();
    // A list that was built whole stays whole: a new card then costs one widget.
    const bool whole = cards_.entries().size() == wanted_.size();
    wanted_.clear();
    wanted_.reserve(cards.size());
    for (const AgentCard& card : cards) {
        CardInput input{card, std::nullopt, false};
        if (card.added) input.window = store_->displayFor(card.agent);
        if (input.window) input.unread = store_->unread(input.window->id);
        wanted_.emplace_back(card.id, std::move(input));
    }
    if (whole && limit_ < wanted_.size() && !cards_.entries().empty()) limit_ = wanted_.size();
    placeholder_->setVisible(cards.empty());
    buildMore();
}

void AgentsView::buildMore()
{
    const size_t count = std::min(limit_, wanted_.size());
    std::vector<std::pair<std::string, CardInput>> shown(wanted_.begin(), wanted_.begin() + long(count));
    std::weak_ptr<SessionStore> weak = store_;
    auto openWindow = [weak](const std::string& id) {
        if (auto store = weak.lock()) store->onOpenDisplay(id);
    };
    auto openLink = [browser = context_.browser](const std::string& url) { openWebAddress(url, browser); };
    // Showing a card lays its list out at once, in the list's old height, squeezing every card;
    // the scroll area then stretches them back. So the new cards are shown with the layout off and
    // the list takes its new height before the layout runs once, placing only the new cards.
    std::vector<QWidget*> made;
    cards_.reconcile(
        shown,
        [&](const CardInput& input) {
            auto* card = new CardView(input.card, input.window, input.unread, openWindow, openLink);
            made.push_back(new CachedHeight(card, list_->parentWidget()));
            return made.back();
        },
        list_, 1);
    // A list not on screen gets its width when shown; until then the cards wait, hidden, to be laid out.
    if (list_->parentWidget()->isVisible()) {
        // At the width the list will give them, so that no card is first laid out at a default size.
        const QMargins margins = list_->contentsMargins();
        const int width = list_->parentWidget()->width() - margins.left() - margins.right();
        for (QWidget* widget : made) widget->resize(width, widget->heightForWidth(width));
    }
    // A disabled layout would miss its cards being deleted, so it is off only while they are shown.
    list_->setEnabled(false);
    for (QWidget* widget : made) widget->show();
    list_->setEnabled(true);
    if (list_->parentWidget()->isVisible()) growToFit();
    batch_.cancel();
    if (count < wanted_.size()) {
        // The rest between events, a batch at a time.
        QPointer<AgentsView> self(this);
        batch_ = context_.main->after(Millis(0), [self] {
            if (!self) return;
            self->limit_ += kBatchCards;
            self->buildMore();
        });
    }
}

void AgentsView::growToFit()
{
    QWidget* content = list_->parentWidget();
    const int needed = content->heightForWidth(content->width());
    if (needed > content->height()) content->resize(content->width(), needed);
}

}  // namespace norvex
