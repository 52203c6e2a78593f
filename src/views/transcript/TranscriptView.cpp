/*
 * Shows the session's turns in a TurnList that a TurnListModel feeds and a TurnDelegate draws.
 * Store signals run renderLines(), which updates the model, passing only the changed turns where
 * it can, adds the leading widgets, and scrolls to the end while following. Scroll-bar signals run
 * scrolled(), which applies the follow rule and shows the floating Latest pill when not following.
 * A width change lays out about one screenful exactly at once, and the rest in batches on the main
 * loop.
 */
#include "views/transcript/TranscriptView.h"

#include "site/Translation.h"
#include "store/SessionStore.h"
#include "views/look/Color.h"
#include "views/look/Empty.h"
#include "views/look/PageScroll.h"
#include "views/look/PillButton.h"
#include "views/look/Symbols.h"
#include "views/look/ViewStyle.h"
#include "views/transcript/TranslateBar.h"
#include "views/transcript/TurnDelegate.h"
#include "views/transcript/TurnHeights.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPropertyAnimation>
#include <QScrollBar>

#include <algorithm>

namespace norvex {

using namespace ViewStyle;

TurnList::TurnList(QWidget* parent) : QListView(parent)
{
    makePageScroll(this);
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
}

QString TurnList::selectedText() const
{
    const auto* turns = static_cast<const TurnListModel*>(model());
    QModelIndexList rows = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    // selectedIndexes has no set order; sorting by row copies the turns from top to bottom.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList parts;
    for (const QModelIndex& index : rows)
        if (const auto* line = turns->line(index.row())) parts << QString::fromStdString(copiedText(*line));
    return parts.join(QStringLiteral("\n\n"));
}

void TurnList::copySelection() const
{
    const QString text = selectedText();
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TurnList::keyPressEvent(QKeyEvent* event)
{
    // Handled here so Copy puts the selected turns' text, joined by blank lines, on the clipboard.
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void TurnList::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copy"), this, [this] { copySelection(); });
    // The entry stays in the menu but is disabled when nothing would be copied.
    copy->setEnabled(!selectedText().isEmpty());
    menu.exec(event->globalPos());
}

TranscriptView::TranscriptView(std::shared_ptr<SessionStore> store, const ViewContext& context,
                               std::shared_ptr<TurnHeights> heights, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), context_(context)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    list_ = new TurnList(this);
    delegate_ = new TurnDelegate(model_, std::move(heights), list_);
    list_->setItemDelegate(delegate_);
    list_->setModel(&model_);
    stack->addWidget(list_);
    // Viewport resizes reach eventFilter, which runs widthChanged().
    list_->viewport()->installEventFilter(this);

    // The pill is a child of this view, not of the layout, so it floats over the list; it starts
    // hidden.
    latest_ = new PillButton(this);
    latest_->setFill(Tint::of(Tone::accent));
    latest_->row()->setContentsMargins(10, 4, 10, 4);
    latest_->addToRow(new SymbolLabel("arrow.down", 10, Tone::onAccent, latest_));
    auto* words = mediumLabel(QStringLiteral("Latest"), TextStyle::caption, Tone::onAccent, latest_);
    latest_->addToRow(words);
    auto* shadow = new QGraphicsDropShadowEffect(latest_);
    shadow->setColor(Color::withOpacity(Qt::black, 0.33));
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    latest_->setGraphicsEffect(shadow);
    latest_->hide();
    // The glide animates the scroll bar's value directly, so each step goes through scrolled()
    // like a manual scroll.
    glide_ = new QPropertyAnimation(list_->verticalScrollBar(), "value", this);
    glide_->setDuration(250);
    glide_->setEasingCurve(QEasingCurve::InOutCubic);

    connect(latest_, &PillButton::clicked, this, [this] { glideToEnd(); });
    QScrollBar* bar = list_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { scrolled(); });
    // A range change, such as added rows, is reported like a scroll, so the follow state sees the
    // new content height.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { scrolled(); });
    connect(store_.get(), &SessionStore::turnsChanged, this, [this] { renderLines(false); });
    // A translation change compares every row; a turns change compares only the changed ones.
    connect(store_.get(), &SessionStore::translationChanged, this, [this] { renderLines(true); });
    renderLines(true);
}

void TranscriptView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show scrolls to the end; later shows keep the position.
    if (shownOnce_) return;
    shownOnce_ = true;
    // The end shows once the page is on screen, without animation.
    QPointer<TranscriptView> self(this);
    // Posted so that the list is visible and sized first; the QPointer covers a view destroyed
    // before the task runs.
    context_.main->post([self] {
        if (self) self->toEnd();
    });
}

TranscriptView::~TranscriptView()
{
    refineTimer_.cancel();
}

std::optional<std::vector<std::int64_t>> TranscriptView::turnsChangedSinceRender()
{
    // The live model stamps each final turn's last change with its rising revision, and the store's
    // rows are brought up to that revision before it says they changed.
    const SessionModel& live = store_->model();
    std::optional<std::vector<std::int64_t>> touched;
    // Before the first render there is no earlier revision, so no list is returned, and
    // renderLines passes null as it does when comparing all rows.
    if (rendered_) {
        touched.emplace();
        // Entries stamped after the last rendered revision: rendered at 7 with changes stamped 6,
        // 8 and 9, the turns at 8 and 9 are returned.
        for (auto change = live.turnChanges.upper_bound(renderedRevision_); change != live.turnChanges.end(); ++change)
            touched->push_back(change->second);
        std::sort(touched->begin(), touched->end());
    }
    rendered_ = true;
    renderedRevision_ = live.revision;
    return touched;
}

void TranscriptView::renderLines(bool compareAll)
{
    std::optional<std::vector<std::int64_t>> touched = turnsChangedSinceRender();
    // The call above still runs, so the recorded revision moves on even when every row is
    // compared.
    if (compareAll) touched.reset();
    const std::string lang = Translation::effective(store_->translateChoice(), store_->translateDefault());
    const Translations& translations = store_->translations();
    const bool menu = !store_->translateOptions().empty();
    model_.setContent(
        menu, store_->turns(),
        [&](const TurnRow& row) -> std::optional<std::string> {
            if (translations.empty()) return std::nullopt;
            return Translation::shown(row, lang, translations);
        },
        touched ? &*touched : nullptr);

    // The leading rows carry widgets of their own, made when their row appears.
    if (menu && !translateBar_) {
        // Made the first time there are translate options; row 0 then holds it.
        translateBar_ = new TranslateBar(store_);
        list_->setIndexWidget(model_.index(0), translateBar_);
    }
    const int placeholderRow = menu ? 1 : 0;
    if (model_.kind(placeholderRow) == TurnListModel::Kind::placeholder && model_.rowCount() > placeholderRow) {
        if (!placeholder_) {
            placeholder_ = new Empty("waveform", "Words appear here a few seconds after they are spoken.");
            list_->setIndexWidget(model_.index(placeholderRow), placeholder_);
        }
    }
    delegate_->setLeadingWidgets(translateBar_, placeholder_);
    if (follow_.following) toEnd();
    showLatest();
}

void TranscriptView::toEnd()
{
    // Not laid out before the page has its width.
    if (!list_->isVisible()) return;
    // adjusting_ marks this scroll as the view's own, so scrolled() only records the offset and
    // does not treat it as a move up.
    adjusting_ = true;
    list_->scrollToBottom();
    adjusting_ = false;
    // Then one real report, so the follow state and the pill see the final position.
    scrolled();
}

void TranscriptView::scrolled()
{
    const QScrollBar* bar = list_->verticalScrollBar();
    const ScrollMetrics metrics = scrollBarMetrics(bar->value(), bar->maximum(), bar->pageStep());
    if (adjusting_) {
        follow_.lastOffset = -metrics.top;
        return;
    }
    follow_ = nextFollowState(follow_, metrics, list_->viewport()->height());
    // While heights are estimated, rows are measured exactly as they scroll into view.
    if (delegate_->estimating()) makeVisibleRowsExact();
    showLatest();
}

void TranscriptView::showLatest()
{
    const bool show = !follow_.following && !store_->turns().empty();
    // Nothing to do when visibility already matches, so repeated scroll reports don't re-place the
    // pill.
    if (show == latest_->isVisible()) return;
    latest_->setVisible(show);
    if (show) {
        placeLatest();
        latest_->raise();
    }
}

void TranscriptView::placeLatest()
{
    const QSize size = latest_->sizeHint();
    latest_->setGeometry((width() - size.width()) / 2, height() - 8 - size.height(), size.width(), size.height());
}

void TranscriptView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLatest();
}

void TranscriptView::glideToEnd()
{
    // Following is set at once, so the pill hides when the glide starts rather than when it
    // arrives.
    follow_.following = true;
    showLatest();
    glide_->stop();
    glide_->setStartValue(list_->verticalScrollBar()->value());
    // The end value is the maximum at the time of the click; rows added during the glide are
    // caught by following.
    glide_->setEndValue(list_->verticalScrollBar()->maximum());
    glide_->start();
}

bool TranscriptView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_->viewport() && event->type() == QEvent::Resize) {
        const int width = list_->viewport()->width();
        if (width != laidOutWidth_) {
            laidOutWidth_ = width;
            widthChanged();
        }
    }
    return false;
}

void TranscriptView::widthChanged()
{
    // Only what will show is laid out now; the other rows get a close guess and are made exact in
    // batches between events, so a new width costs about one screenful.
    const int width = delegate_->layoutWidth();
    const int rows = model_.rowCount();
    const int first = model_.firstLineRow();
    const int viewport = list_->viewport()->height();
    int covered = 0;
    // While following, rows are measured from the last one upward; otherwise from the top visible
    // row downward. Either way it stops once they fill one viewport height, so a 600 px viewport
    // with 200 px rows measures three.
    if (follow_.following) {
        for (int row = rows - 1; row >= first && covered < viewport; --row)
            covered += delegate_->exactHeight(*model_.line(row), width);
    } else {
        const QModelIndex top = list_->indexAt(QPoint(0, 0));
        for (int row = std::max(first, top.isValid() ? top.row() : first); row < rows && covered < viewport; ++row)
            covered += delegate_->exactHeight(*model_.line(row), width);
    }
    delegate_->setEstimating(true);
    // Refining restarts from the first line row, and any pending batch for the old width is
    // cancelled.
    refineFrom_ = first;
    refineTimer_.cancel();
    QPointer<TranscriptView> self(this);
    refineTimer_ = context_.main->after(Millis(0), [self] {
        if (self) self->refine();
    });
}

void TranscriptView::refine()
{
    const int width = delegate_->layoutWidth();
    const int rows = model_.rowCount();
    // Each batch measures at most kRefineBatch rows: from row 40 with a batch of 50 and 70 rows,
    // it measures rows 40 to 69 and then stops.
    const int until = std::min(rows, refineFrom_ + kRefineBatch);
    for (int row = refineFrom_; row < until; ++row)
        if (const auto* line = model_.line(row)) delegate_->exactHeight(*line, width);
    refineFrom_ = until;
    if (refineFrom_ < rows) {
        QPointer<TranscriptView> self(this);
        refineTimer_ = context_.main->after(Millis(0), [self] {
            if (self) self->refine();
        });
        return;
    }
    // All exact: lay the list out once more, keeping what shows where it is.
    delegate_->setEstimating(false);
    makeVisibleRowsExact();
}

void TranscriptView::makeVisibleRowsExact()
{
    const int width = delegate_->layoutWidth();
    const QModelIndex top = list_->indexAt(QPoint(0, 0));
    const QModelIndex bottom = list_->indexAt(QPoint(0, list_->viewport()->height() - 1));
    const int from = top.isValid() ? top.row() : 0;
    const int to = bottom.isValid() ? bottom.row() : model_.rowCount() - 1;
    // After refine() has switched estimating off, the relayout below always runs; from scrolled()
    // it runs only if some visible row was still a guess.
    bool guessed = !delegate_->estimating();
    for (int row = from; row <= to; ++row) {
        const auto* line = model_.line(row);
        if (line && !delegate_->hasExactHeight(*line, width)) {
            delegate_->exactHeight(*line, width);
            guessed = true;
        }
    }
    if (!guessed) return;
    // The top row's position is taken before relayout so it can be kept in place afterwards.
    const int anchorTop = top.isValid() ? list_->visualRect(top).top() : 0;
    adjusting_ = true;
    list_->doItemsLayout();
    if (follow_.following) {
        list_->scrollToBottom();
    } else if (top.isValid()) {
        QScrollBar* bar = list_->verticalScrollBar();
        // The scroll shifts by however far the top row moved: from y -12 to y 88 it adds 100, so
        // the row shows where it was.
        bar->setValue(bar->value() + list_->visualRect(top).top() - anchorTop);
    }
    adjusting_ = false;
    scrolled();
}

}  // namespace norvex
