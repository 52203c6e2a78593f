/*
 * Builds a row of checkable push buttons, one per label, each with its label's index as its id, in
 * an exclusive group. A click calls onChosen and then shows selected_ again, so the checked
 * segment changes only through setSelected. show(-1) leaves every segment unchecked.
 */
#include "settings/controls/SegmentedChoice.h"

#include "settings/controls/PageParts.h"
#include "views/look/ViewStyle.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace norvex {

SegmentedChoice::SegmentedChoice(const std::vector<std::string>& labels, QWidget* parent) : QWidget(parent)
{
    auto* row = PageParts::row(this, 0);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* segment = new QPushButton(ViewStyle::actionText(labels[i]), this);
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        segment->setFont(ViewStyle::styledFont(segment->font(), ViewStyle::TextStyle::caption));
        group_->addButton(segment, int(i));
        row->addWidget(segment);
    }
    connect(group_, &QButtonGroup::idClicked, this, [this](int index) {
        onChosen(index);
        show(selected_);
    });
    show(-1);
}

QAbstractButton* SegmentedChoice::segment(int index) const
{
    return group_->button(index);
}

void SegmentedChoice::setSelected(int index)
{
    // An index with no button, such as -1 or one past the end, is stored as -1.
    selected_ = group_->button(index) ? index : -1;
    show(selected_);
}

void SegmentedChoice::show(int index)
{
    if (group_->checkedId() == index) return;
    // An exclusive group keeps one button on; no selection needs it let go for a moment.
    group_->setExclusive(false);
    for (QAbstractButton* button : group_->buttons()) {
        // Each button's signals are blocked, so checking and unchecking here are not reported as
        // toggles.
        const QSignalBlocker quiet(button);
        button->setChecked(group_->id(button) == index);
    }
    group_->setExclusive(true);
}

}  // namespace norvex
