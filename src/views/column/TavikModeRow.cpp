/*
 * Builds a row with a caption, a "text only" note and a three-segment picker held in an exclusive
 * QButtonGroup. A click hands the segment's mode value to the set callback, then render re-checks
 * the segments from mode_. The checked segment therefore reflects the mode last given through the
 * constructor or setFields, not the click. render also swaps the note for the picker while whyBot_
 * holds, and changes the caption during a call.
 */
#include "views/column/TavikModeRow.h"

#include "views/look/ViewStyle.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace norvex {

using namespace ViewStyle;

namespace {
// Each button carries its value in a "mode" property; choice() and render() match mode strings
// against it.
const struct {
    const char* label;
    const char* value;
} kChoices[] = {{"Voice", "voice"}, {"Text only", "text"}, {"Paused", "paused"}};
}  // namespace

TavikModeRow::TavikModeRow(std::string mode, bool whyBot, bool call, Set set, QWidget* parent)
    : QWidget(parent), mode_(std::move(mode)), whyBot_(whyBot), call_(call), set_(std::move(set))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(6);
    label_ = plainLabel({}, TextStyle::caption, Tone::secondary, false, this);
    QFont medium = label_->font();
    medium.setWeight(QFont::Medium);
    label_->setFont(medium);
    row->addWidget(label_);
    textOnly_ = plainLabel(QStringLiteral("text only (the meeting bot speaks)"), TextStyle::caption, Tone::secondary,
                           false, this);
    row->addWidget(textOnly_);

    // A segmented control: one checked button of three, side by side.
    picker_ = new QWidget(this);
    // The picker is capped at 260 px wide.
    picker_->setMaximumWidth(260);
    auto* segments = new QHBoxLayout(picker_);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    choices_ = new QButtonGroup(this);
    choices_->setExclusive(true);
    for (const auto& choice : kChoices) {
        auto* button = new QToolButton(picker_);
        button->setText(QString::fromLatin1(choice.label));
        button->setCheckable(true);
        button->setFont(styledFont(button->font(), TextStyle::caption));
        // Expanding buttons share the picker's width.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setProperty("mode", QString::fromLatin1(choice.value));
        choices_->addButton(button);
        segments->addWidget(button);
        const std::string value = choice.value;
        connect(button, &QToolButton::clicked, this, [this, value] {
            // If set_ leads to this row being deleted, the QPointer turns null and render is
            // skipped.
            QPointer<TavikModeRow> self(this);
            if (set_) set_(value);
            // What shows is the mode handed down, not the click.
            if (self) render();
        });
    }
    row->addWidget(picker_, 1);
    row->addStretch(1);
    render();
}

void TavikModeRow::setFields(std::string mode, bool whyBot, bool call)
{
    mode_ = std::move(mode);
    whyBot_ = whyBot;
    call_ = call;
    render();
}

QToolButton* TavikModeRow::choice(const std::string& mode) const
{
    for (QAbstractButton* button : choices_->buttons())
        if (button->property("mode").toString().toStdString() == mode) return static_cast<QToolButton*>(button);
    // Returns null when no segment carries the given mode.
    return nullptr;
}

void TavikModeRow::render()
{
    label_->setText(call_ ? QStringLiteral("Tavik in this call:") : QStringLiteral("Tavik:"));
    textOnly_->setVisible(whyBot_);
    picker_->setVisible(!whyBot_);
    // A mode outside the three checks none of them.
    choices_->setExclusive(false);
    for (QAbstractButton* button : choices_->buttons())
        button->setChecked(button->property("mode").toString().toStdString() == mode_);
    choices_->setExclusive(true);
}

}  // namespace norvex
