/*
 * Builds the Summary tab as a scroll area over one vertical stack: a placeholder, a "Final notes"
 * mark, then the section widgets and a stretch. render() runs at construction and on every summary
 * or finished change from the store. It toggles the placeholder and the mark, then passes the
 * sections, paired with their ids, to KeyedWidgets along with the stack and the position just
 * after the mark. sectionWidget() builds the widget for one section.
 */
#include "views/summary/SummaryView.h"

#include "store/SessionStore.h"
#include "views/look/Empty.h"
#include "views/look/Symbols.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace norvex {

using namespace ViewStyle;

SummaryView::SummaryView(std::shared_ptr<SessionStore> store, QWidget* parent)
    : QScrollArea(parent), store_(std::move(store))
{
    setFrameShape(QFrame::NoFrame);
    // Content follows the view's width with no horizontal scrolling, so long items wrap instead of
    // widening the page.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    stack_ = new QVBoxLayout(content);
    stack_->setContentsMargins(12, 12, 12, 12);
    stack_->setSpacing(14);

    placeholder_ = new Empty("list.bullet.rectangle", kWaiting, content);
    stack_->addWidget(placeholder_);
    final_ = new QWidget(content);
    auto* finalRow = new QHBoxLayout(final_);
    finalRow->setContentsMargins(0, 0, 0, 0);
    finalRow->setSpacing(4);
    finalRow->addWidget(new SymbolLabel("checkmark.seal", 11, Tone::accent, final_));
    auto* finalText = plainLabel(QStringLiteral("Final notes"), TextStyle::caption, Tone::accent, false, final_);
    QFont medium = finalText->font();
    medium.setWeight(QFont::Medium);
    finalText->setFont(medium);
    finalRow->addWidget(finalText);
    finalRow->addStretch(1);
    stack_->addWidget(final_);
    // The trailing stretch keeps the sections packed at the top when they are shorter than the
    // view.
    stack_->addStretch(1);
    setWidget(content);

    connect(store_.get(), &SessionStore::summaryChanged, this, [this] { render(); });
    connect(store_.get(), &SessionStore::finishedChanged, this, [this] { render(); });
    render();
}

std::vector<QWidget*> SummaryView::sections() const
{
    std::vector<QWidget*> widgets;
    for (const auto& entry : sections_.entries()) widgets.push_back(entry.widget);
    return widgets;
}

QWidget* SummaryView::sectionWidget(const SummarySection& section)
{
    auto* box = new QWidget(widget());
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(5);
    // Section titles are shown in upper case, bold, in the accent.
    QLabel* title = plainLabel(qs(section.title).toUpper(), TextStyle::caption, Tone::accent, false, box);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    makeSelectable(title);
    lines->addWidget(title);
    for (const std::string& item : section.items) {
        auto* row = new QHBoxLayout();
        row->setSpacing(7);
        // The bullet sits in a frame 10 wide, so every item's text starts at the same place.
        auto* bulletFrame = new QWidget(box);
        bulletFrame->setFixedWidth(10);
        auto* bulletBox = new QVBoxLayout(bulletFrame);
        bulletBox->setContentsMargins(0, 3, 0, 0);
        const bool checklist = section.checklist;
        bulletBox->addWidget(
            new SymbolLabel(checklist ? "square" : "circle.fill", checklist ? 10 : 4, Tone::secondary, bulletFrame), 0,
            Qt::AlignHCenter | Qt::AlignTop);
        bulletBox->addStretch(1);
        row->addWidget(bulletFrame, 0);
        QLabel* text = plainLabel(qs(item), TextStyle::callout, Tone::normal, false, box);
        text->setWordWrap(true);
        makeSelectable(text);
        // Stretch 1 gives the text all the width left after the bullet, and it wraps there.
        row->addWidget(text, 1, Qt::AlignTop);
        lines->addLayout(row);
    }
    return box;
}

void SummaryView::render()
{
    const SummaryModel& summary = store_->summary();
    // The placeholder shows while no section has items, even when empty sections exist.
    const bool anyItem = std::any_of(summary.sections.begin(), summary.sections.end(),
                                     [](const SummarySection& section) { return !section.items.empty(); });
    placeholder_->setVisible(!anyItem);
    // After the session finishes, the placeholder says there are no notes instead of when they
    // will come.
    placeholder_->setText(store_->finished() ? kNone : kWaiting);
    final_->setVisible(summary.final);

    std::vector<std::pair<std::string, SummarySection>> items;
    for (const SummarySection& section : summary.sections) items.emplace_back(section.id, section);
    sections_.reconcile(
        items, [this](const SummarySection& section) { return sectionWidget(section); }, stack_,
        stack_->indexOf(final_) + 1);
}

}  // namespace norvex
