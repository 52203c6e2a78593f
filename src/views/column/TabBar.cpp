#include "views/column/TabBar.h"

#include "store/SessionStore.h"
#include "views/look/BusyDot.h"
#include "views/look/CapsuleBox.h"
#include "views/look/PillButton.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace norvex {

using namespace ViewStyle;

TabBar::TabBar(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent)
    : QWidget(parent), store_(std::move(store))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 8);
    row->setSpacing(6);
    // The pills are made once; which show and how follows the store.
    look_ = tabBarLook(TabBarInputs::of(*store_));
    for (const TabPillLook& pillLook : look_) {
        Pill pill{};
        pill.button = new PillButton(this);
        pill.button->row()->setContentsMargins(11, 4, 11, 4);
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
        row->addWidget(pill.button);
        pills_.push_back(pill);
    }
    row->addStretch(1);

    for (auto signal : {&SessionStore::windowChanged, &SessionStore::cardsChanged, &SessionStore::busyChanged}) {
        connect(store_.get(), signal, this, [this] { render(); });
    }
    look_.clear();
    render();
}

const TabBar::Pill& TabBar::pill(SessionStore::Tab tab) const
{
    for (size_t i = 0; i < look_.size(); ++i)
        if (look_[i].tab == tab) return pills_[i];
    return pills_.front();
}

void TabBar::choose(SessionStore::Tab tab)
{
    store_->setTab(tab);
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
        static_cast<StyledLabel*>(pill.label)->setTone(one.selected ? Tone::onAccent : Tone::normal);
        pill.dot->setTone(one.selected ? Tone::onAccent : Tone::accent);
        pill.dot->setVisible(one.working);
        pill.badge->setVisible(one.badge.has_value());
        if (one.badge) pill.badgeNumber->setText(QString::number(*one.badge));
    }
}

}  // namespace norvex
