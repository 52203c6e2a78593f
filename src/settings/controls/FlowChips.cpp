/*
 * Shows named agents as chips in a wrapping FlowLayout; a click on a chip passes that item's agent
 * to pick_. setItems skips equal lists. Otherwise build() deletes every chip and makes a new one
 * per item, in list order.
 */
#include "settings/controls/FlowChips.h"

#include "views/look/FlowLayout.h"
#include "views/look/PillButton.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>

namespace norvex {

using namespace ViewStyle;

FlowChips::FlowChips(std::vector<ChipItem> items, std::function<void(const AgentDraft&)> pick, QWidget* parent)
    : QWidget(parent), items_(std::move(items)), pick_(std::move(pick))
{
    flow_ = new FlowLayout(kSpacing, this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height for width lets the widget grow taller when a narrow width wraps the chips onto more
    // rows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    build();
}

void FlowChips::setItems(std::vector<ChipItem> items)
{
    if (items == items_) return;
    items_ = std::move(items);
    build();
}

std::vector<PillButton*> FlowChips::chips() const
{
    std::vector<PillButton*> chips;
    for (int i = 0; i < flow_->count(); ++i)
        if (auto* chip = dynamic_cast<PillButton*>(flow_->itemAt(i)->widget())) chips.push_back(chip);
    return chips;
}

void FlowChips::build()
{
    // Takes out and deletes each layout item and its widget, so the old chips and their
    // connections are gone before the new ones are added.
    while (QLayoutItem* item = flow_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        auto* chip = new PillButton(this);
        chip->row()->setContentsMargins(9, 4, 9, 4);
        chip->setOutline(Tint::of(Tone::accent, 0.6), 1.0);
        chip->addToRow(plainLabel(qs(items_[i].first), TextStyle::caption, Tone::accent));
        // By position: the list may hold two agents of the same name.
        connect(chip, &PillButton::clicked, this, [this, i] {
            // The index is checked against the current list before it is used.
            if (i < items_.size()) pick_(items_[i].second);
        });
        flow_->addWidget(chip);
    }
}

}  // namespace norvex
