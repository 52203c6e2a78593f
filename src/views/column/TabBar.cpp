/*
 * Builds a row of pill buttons, one per pill in the store's look at construction, each holding a
 * title, a busy dot and a badge capsule. No pills are created after that. On window, card or busy
 * changes, render recomputes the look with tabBarLook and restyles the pills by index, hiding any
 * beyond the look. fitPills shrinks the side room round each title between 11 and 6 px to fit the
 * width. minimumSizeHint reports the width at the least room, so the column can narrow the bar
 * that far.
 */
#include "views/column/TabBar.h"

#include "store/SessionStore.h"
#include "views/look/BusyDot.h"
#include "views/look/CapsuleBox.h"
#include "views/look/PillButton.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace norvex {

using namespace ViewStyle;

namespace {

// Room on each side of a pill's title; where the row is narrower than the pills need with the full
// room, the room shrinks, down to the least.
constexpr int kPillPadding = 11;
constexpr int kLeastPillPadding = 6;
// The room above and below each title stays fixed while the side room shrinks.
constexpr int kPillPaddingAbove = 4;

}  // namespace

TabBar::TabBar(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), padding_(kPillPadding)
{
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(12, 0, 12, 8);
    row_->setSpacing(6);
    // The pills are made once; which show and how follows the store.
    look_ = tabBarLook(TabBarInputs::of(*store_));
    for (const TabPillLook& pillLook : look_) {
        Pill pill{};
        pill.button = new PillButton(this);
        pill.button->row()->setContentsMargins(kPillPadding, kPillPaddingAbove, kPillPadding, kPillPaddingAbove);
        pill.label = plainLabel(qs(pillLook.label), TextStyle::body, Tone::normal, false, pill.button);
        pill.label->setFont(sizedFont(pill.label->font(), 12));
        pill.dot = new BusyDot(Tone::accent, context.motion.get(), pill.button);
        pill.badge = new CapsuleBox(pill.button);
        pill.badge->setFill(Tint::of(Tone::accent, 0.9));
        auto* badgeRow = new QHBoxLayout(pill.badge);
        badgeRow->setContentsMargins(5, 0, 5, 0);
        pill.badgeNumber = plainLabel({}, TextStyle::body, Tone::onAccent, false, pill.badge);
        pill.badgeNumber->setFont(sizedFont(pill.badgeNumber->font(), 10, QFont::Bold));
        badgeRow->addWidget(pill.badgeNumber);
        pill.button->addToRow(pill.label);
        pill.button->addToRow(pill.dot);
        pill.button->addToRow(pill.badge);
        const SessionStore::Tab tab = pillLook.tab;
        connect(pill.button, &PillButton::clicked, this, [this, tab] { choose(tab); });
        row_->addWidget(pill.button);
        pills_.push_back(pill);
    }
    row_->addStretch(1);

    for (auto signal : {&SessionStore::windowChanged, &SessionStore::cardsChanged, &SessionStore::busyChanged}) {
        connect(store_.get(), signal, this, [this] { render(); });
    }
    // Clearing the look makes render's equality check fail once, so the first render styles every
    // pill.
    look_.clear();
    render();
}

QSize TabBar::minimumSizeHint() const
{
    // The row at the least room round each title.
    QSize least = QWidget::minimumSizeHint();
    // The base hint reflects the current padding. For example, with padding 11 and 4 pills shown
    // it subtracts 2·(11−6)·4 = 40 px.
    least.setWidth(least.width() - 2 * (padding_ - kLeastPillPadding) * shownPills());
    return least;
}

void TabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitPills();
}

int TabBar::shownPills() const
{
    // The look can be shorter than the pill list; only the first look_.size() pills are shown.
    return int(std::min(look_.size(), pills_.size()));
}

void TabBar::fitPills()
{
    const int shown = shownPills();
    if (shown == 0) return;
    int titles = 0;
    // Each row's size hint minus its current side room gives the width of its title, dot and
    // badge.
    for (int i = 0; i < shown; ++i) titles += pills_[size_t(i)].button->row()->sizeHint().width() - 2 * padding_;
    const QMargins margins = row_->contentsMargins();
    const int room = width() - margins.left() - margins.right() - row_->spacing() * (shown - 1) - titles;
    // Worked example: width 300, margins 12+12, spacing 6 with 4 pills → 300−24−18 = 258; titles
    // 200 → room 58; 58/8 = 7, so padding becomes 7. A negative room clamps to 6.
    const int padding = std::clamp(room / (2 * shown), kLeastPillPadding, kPillPadding);
    // An unchanged padding returns early, so a resize that keeps it does not re-lay the pills.
    if (padding == padding_) return;
    padding_ = padding;
    // Hidden pills get the new padding too, so one that shows later matches the others.
    for (const Pill& pill : pills_)
        pill.button->row()->setContentsMargins(padding, kPillPaddingAbove, padding, kPillPaddingAbove);
    // minimumSizeHint depends on padding_, so the parent layout must ask again.
    updateGeometry();
}

const TabBar::Pill& TabBar::pill(SessionStore::Tab tab) const
{
    // Finds the tab's index in the current look. A tab absent from the look falls back to the
    // first pill, which requires at least one pill.
    for (size_t i = 0; i < look_.size(); ++i)
        if (look_[i].tab == tab) return pills_[i];
    return pills_.front();
}

void TabBar::choose(SessionStore::Tab tab)
{
    store_->setTab(tab);
    // Choosing Agents marks every current card as seen, which clears that pill's badge.
    if (tab == SessionStore::Tab::agents) store_->setSeenCards(std::int64_t(store_->cards().size()));
}

void TabBar::render()
{
    const auto look = tabBarLook(TabBarInputs::of(*store_));
    if (look == look_) return;
    look_ = look;
    for (size_t i = 0; i < pills_.size(); ++i) {
        const Pill& pill = pills_[i];
        if (i >= look_.size()) {
            pill.button->hide();
            continue;
        }
        const TabPillLook& one = look_[i];
        pill.button->show();
        pill.button->setFill(one.selected ? Tint::of(Tone::accent) : Tint::none());
        pill.button->setOutline(one.selected ? Tint::none() : Tint::of(Tone::secondary, 0.35));
        QFont font = pill.label->font();
        font.setWeight(one.selected ? QFont::DemiBold : QFont::Normal);
        pill.label->setFont(font);
        // The cast relies on the label made by plainLabel being a StyledLabel.
        static_cast<StyledLabel*>(pill.label)->setTone(one.selected ? Tone::onAccent : Tone::normal);
        pill.dot->setTone(one.selected ? Tone::onAccent : Tone::accent);
        pill.dot->setVisible(one.working);
        pill.badge->setVisible(one.badge.has_value());
        // While the badge is hidden its number keeps its last text.
        if (one.badge) pill.badgeNumber->setText(QString::number(*one.badge));
    }
    // A title, a badge or a dot may have come or gone.
    fitPills();
}

}  // namespace norvex
