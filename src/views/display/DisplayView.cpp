/*
 * Builds the display window's content: a header with the title, the revision stepper and a caption
 * line, then a rule and a vertically scrolling body. The body holds a note, a failure row and a
 * busy bar ahead of the blocks. Each changed signal from the model runs render. render derives a
 * DisplayLook, sets texts and visibility from it, and reconciles one BlockView per block. The
 * arrows only ask the model to move one revision; the result comes back through changed.
 */
#include "views/display/DisplayView.h"

#include "store/DisplayModel.h"
#include "views/display/BlockView.h"
#include "views/look/AccentTint.h"
#include "views/look/Symbols.h"
#include "views/look/ViewStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>

namespace norvex {

using namespace ViewStyle;

DisplayView::DisplayView(std::shared_ptr<DisplayModel> model, const ViewContext& context, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), pictures_(context.http, context.main)
{
    tintWithAccent(this);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* header = new QVBoxLayout();
    header->setContentsMargins(12, 8, 12, 8);
    header->setSpacing(3);
    auto* titleLine = new QHBoxLayout();
    titleLine->setSpacing(6);
    title_ = plainLabel({}, TextStyle::headline, Tone::normal, false, this);
    title_->setWordWrap(true);
    // Word wrap is on, but the title is held to two lines of text plus 2 pixels of slack.
    title_->setMaximumHeight(title_->fontMetrics().lineSpacing() * 2 + 2);
    makeSelectable(title_);
    titleLine->addWidget(title_, 1);
    stepper_ = new QWidget(this);
    auto* steps = new QHBoxLayout(stepper_);
    steps->setContentsMargins(0, 0, 0, 0);
    steps->setSpacing(2);
    earlier_ = new SymbolButton("chevron.left", 11, stepper_);
    earlier_->setToolTip(QStringLiteral("Earlier version"));
    counter_ = plainLabel({}, TextStyle::caption, Tone::secondary, false, stepper_);
    later_ = new SymbolButton("chevron.right", 11, stepper_);
    later_->setToolTip(QStringLiteral("Later version"));
    steps->addWidget(earlier_);
    steps->addWidget(counter_);
    steps->addWidget(later_);
    titleLine->addWidget(stepper_, 0, Qt::AlignTop);
    header->addLayout(titleLine);

    auto* subline = new QHBoxLayout();
    subline->setSpacing(6);
    agent_ = plainLabel({}, TextStyle::caption, Tone::accent, false, this);
    updated_ = plainLabel({}, TextStyle::caption, Tone::secondary, false, this);
    older_ = plainLabel(QStringLiteral("older version"), TextStyle::caption, Tone::orange, false, this);
    subline->addWidget(agent_);
    subline->addWidget(updated_);
    subline->addWidget(older_);
    subline->addStretch(1);
    header->addLayout(subline);
    stack->addLayout(header);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    stack->addWidget(line);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // With no horizontal bar, the blocks take the viewport's width and wrap, and wide tables
    // scroll within their own area.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll_);
    content_ = new QVBoxLayout(content);
    content_->setContentsMargins(12, 12, 12, 12);
    content_->setSpacing(16);
    nothing_ = plainLabel(QStringLiteral("Nothing to show yet."), TextStyle::body, Tone::secondary, false, content);
    content_->addWidget(nothing_);
    // Blocks go in here, after the note.
    failure_ = new QWidget(content);
    auto* failed = new QHBoxLayout(failure_);
    failed->setContentsMargins(0, 0, 0, 0);
    failed->setSpacing(4);
    failed->addWidget(new SymbolLabel("exclamationmark.triangle", 12, Tone::secondary, failure_));
    failed->addWidget(
        plainLabel(QStringLiteral("Could not load this version."), TextStyle::body, Tone::secondary, false, failure_));
    failed->addStretch(1);
    content_->addWidget(failure_);
    loading_ = new QWidget(content);
    auto* spinner = new QHBoxLayout(loading_);
    auto* bar = new QProgressBar(loading_);
    // A 0..0 range turns the QProgressBar into a busy indicator.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(60, 6);
    spinner->addWidget(bar, 0, Qt::AlignCenter);
    content_->addWidget(loading_);
    // The trailing stretch keeps the blocks packed at the top when they are shorter than the
    // viewport.
    content_->addStretch(1);
    scroll_->setWidget(content);
    stack->addWidget(scroll_, 1);

    // render disables each arrow at its end (earlier at rev 1, later at the last rev), and a
    // disabled button emits no click, so these only ask for revisions within 1..meta.rev.
    connect(earlier_, &QToolButton::clicked, this, [this] { model_->go(model_->rev() - 1); });
    connect(later_, &QToolButton::clicked, this, [this] { model_->go(model_->rev() + 1); });
    // With this as the context object, Qt drops the connection once the view is destroyed.
    connect(model_.get(), &DisplayModel::changed, this, [this] { render(); });
    render();
}

std::vector<BlockView*> DisplayView::blocks() const
{
    std::vector<BlockView*> widgets;
    // The cast holds because render's factory creates only BlockViews.
    for (const auto& entry : blocks_.entries()) widgets.push_back(static_cast<BlockView*>(entry.widget));
    return widgets;
}

void DisplayView::render()
{
    const DisplayLook look = displayLook(model_->meta(), model_->rev(), model_->display(), model_->failed(),
                                         model_->removed(), model_->updated());
    // rendered_ forces the first write, because look_ starts with an empty title. After that, the
    // title is rewritten only when its text differs.
    if (!rendered_ || look.title != look_.title) title_->setText(qs(look.title));
    stepper_->setVisible(look.stepper);
    counter_->setText(qs(look.counter));
    earlier_->setEnabled(look.earlierEnabled);
    later_->setEnabled(look.laterEnabled);
    showText(agent_, look.agent);
    updated_->setText(qs(look.updated));
    older_->setVisible(look.olderVersion);
    // The note needs a loaded document without blocks. Failure and loading each follow one body
    // value, so at most one of the three shows.
    nothing_->setVisible(look.body == DisplayLook::Body::blocks && look.nothingToShow);
    failure_->setVisible(look.body == DisplayLook::Body::failed);
    loading_->setVisible(look.body == DisplayLook::Body::loading);
    look_ = look;
    rendered_ = true;

    // Blocks by position: one that is unchanged keeps its widget (and its picture).
    std::vector<std::pair<std::string, BlockInput>> items;
    if (const auto& display = model_->display()) {
        // The folder is part of each input, so a change of folder makes every block's input
        // differ.
        const std::optional<QUrl> folder = model_->folder();
        for (size_t i = 0; i < display->blocks.size(); ++i) {
            // Keys are the positions "0", "1", and so on, so each block is matched with the one at
            // the same index in the previous pass.
            items.emplace_back(std::to_string(i), BlockInput{display->blocks[i], folder});
        }
    }
    auto* content = content_->parentWidget();
    blocks_.reconcile(
        items, [&](const BlockInput& input) { return new BlockView(input.block, input.folder, pictures_, content); },
        content_, 1);
}

}  // namespace norvex
