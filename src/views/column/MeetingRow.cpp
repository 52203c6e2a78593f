/*
 * Builds one meeting's row: a calendar symbol with the title elided at the right, the time when
 * there is one, and under them the attendees wrapped to at most two lines. people joins the
 * attendees into that line. The row copies the meeting and is built once; MainColumn replaces the
 * whole row when the meeting changes.
 */
#include "views/column/MeetingRow.h"

#include "views/look/ElidedLabel.h"
#include "views/look/Symbols.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace norvex {

using namespace ViewStyle;

// Example: attendees {A, organiser} and {B} give "A (organiser), B"; no attendees give an empty
// line, which hides the label.
std::string MeetingRow::people(const MeetingInfo& meeting)
{
    std::string line;
    for (size_t i = 0; i < meeting.attendees.size(); ++i) {
        const auto& attendee = meeting.attendees[i];
        line += (i ? ", " : "") + attendee.label + (attendee.organizer ? " (organiser)" : "");
    }
    return line;
}

MeetingRow::MeetingRow(const MeetingInfo& meeting, QWidget* parent) : QWidget(parent), meeting_(meeting)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 0, 12, 6);
    stack->setSpacing(2);

    auto* row = new QHBoxLayout();
    row->setSpacing(5);
    row->addWidget(new SymbolLabel("calendar", 11, Tone::accent, this));
    title_ = new ElidedLabel(TextStyle::caption, Tone::normal, Qt::ElideRight, this);
    QFont medium = title_->font();
    medium.setWeight(QFont::Medium);
    title_->setFont(medium);
    title_->setText(qs(meeting.title));
    row->addWidget(title_);
    const std::string when = meeting.when();
    when_ = plainLabel(qs(when), TextStyle::caption, Tone::secondary, false, this);
    // An empty time hides its label, so the title keeps the space.
    when_->setVisible(!when.empty());
    row->addWidget(when_);
    row->addStretch(1);
    stack->addLayout(row);

    const std::string attendees = people(meeting);
    people_ = plainLabel(qs(attendees), TextStyle::caption, Tone::secondary, false, this);
    people_->setWordWrap(true);
    // At most two lines; the whole list is in the tooltip.
    people_->setMaximumHeight(people_->fontMetrics().lineSpacing() * 2 + 1);
    people_->setToolTip(tooltipText(attendees));
    people_->setVisible(!attendees.empty());
    stack->addWidget(people_);
}

}  // namespace norvex
