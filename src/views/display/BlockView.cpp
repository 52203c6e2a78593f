/*
 * Builds the widget for one display block: an optional accent title, then the content chosen by
 * mapping the block's kind string through BlockLook::content. Paragraphs, bullet lists and tables
 * are assembled here from labels and layouts. Bar charts, line charts and images are handed to
 * their own widgets, and the image widget shares the window's DisplayPictures. A table sits in a
 * SidewaysScroll, so a wide grid scrolls sideways instead of widening the block.
 */
#include "views/display/BlockView.h"

#include "views/display/BlockCharts.h"
#include "views/display/BlockLook.h"
#include "views/display/ImageBlock.h"
#include "views/look/ViewStyle.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace norvex {

using namespace ViewStyle;

namespace {

// A scroll area as tall as its content that scrolls sideways only, without bars.
class SidewaysScroll : public QScrollArea {
public:
    explicit SidewaysScroll(QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        // Fixed height with an Expanding width: the area takes the height of its hint and whatever
        // width the layout gives it.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        viewport()->setAutoFillBackground(false);
    }
    QSize sizeHint() const override
    {
        const QSize inner = widget() ? widget()->sizeHint() : QSize();
        return {inner.width(), inner.height()};
    }
    // A zero minimum width lets the layout squeeze the area narrower than the grid; the part that
    // does not fit is scrolled to rather than laid out.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
};

}  // namespace

std::string BlockView::number(double value)
{
    return BlockLook::number(value);
}

BlockView::BlockView(const Display::Block& block, const std::optional<QUrl>& folder, DisplayPictures& pictures,
                     QWidget* parent)
    : QWidget(parent)
{
    auto* stack = bareStack(this, 6);
    if (!block.title.empty()) {
        title_ = wrappingLabel(block.title, TextStyle::subheadline, Tone::accent, true, this);
        stack->addWidget(title_);
    }
    switch (BlockLook::content(block.kind)) {
        case BlockLook::Content::text:
            content_ = paragraphs(block.paragraphs);
            break;
        case BlockLook::Content::list:
            content_ = list(block.items);
            break;
        case BlockLook::Content::table:
            content_ = table(block);
            break;
        case BlockLook::Content::bars:
            content_ = new BarsChart(block.bars, block.unit, this);
            break;
        case BlockLook::Content::line:
            content_ = new LineChart(block.series, this);
            break;
        case BlockLook::Content::image:
            // A block with no image record, or a missing folder, gives no address, and the block
            // then gets no content widget.
            if (auto address = BlockLook::imageAddress(block, folder)) {
                content_ = new ImageBlock(*block.image, *address, pictures, this);
            }
            break;
        case BlockLook::Content::none:
            break;
    }
    // content_ stays null for the none kind and for an image without an address, so nothing is
    // added.
    if (content_) stack->addWidget(content_);
}

QWidget* BlockView::paragraphs(const std::vector<std::string>& texts)
{
    auto* box = new QWidget(this);
    auto* stack = bareStack(box, 6);
    for (const std::string& text : texts)
        stack->addWidget(wrappingLabel(text, TextStyle::callout, Tone::normal, false, box));
    return box;
}

QWidget* BlockView::list(const std::vector<std::string>& items)
{
    auto* box = new QWidget(this);
    auto* stack = bareStack(box, 6);
    for (const std::string& item : items) {
        auto* row = new QHBoxLayout();
        row->setSpacing(6);
        // Top-aligned, so the bullet stands by the item's first line and wraps stay under the text.
        row->addWidget(plainLabel(QStringLiteral("•"), TextStyle::callout, Tone::accent, false, box), 0, Qt::AlignTop);
        row->addWidget(wrappingLabel(item, TextStyle::callout, Tone::normal, false, box), 1, Qt::AlignTop);
        stack->addLayout(row);
    }
    return box;
}

QWidget* BlockView::table(const Display::Block& block)
{
    auto* scroll = new SidewaysScroll(this);
    auto* grid = new QWidget(scroll);
    grid->setAutoFillBackground(false);
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setHorizontalSpacing(14);
    cells->setVerticalSpacing(5);
    int width = int(block.columns.size());
    // Rows may be ragged: with 2 headings and a row of 3 cells the grid is 3 columns wide, and
    // shorter rows leave their last cells empty.
    for (const auto& row : block.rows) width = std::max(width, int(row.size()));

    // Counts grid rows: the headings take row 0 and the rule row 1, so data start at row 2, or at
    // row 0 when there are no headings.
    int line = 0;
    if (!block.columns.empty()) {
        for (size_t column = 0; column < block.columns.size(); ++column) {
            QLabel* head = plainLabel(qs(block.columns[column]), TextStyle::caption, Tone::secondary, true, grid);
            makeSelectable(head);
            cells->addWidget(head, line, int(column), Qt::AlignLeft | Qt::AlignTop);
        }
        QFrame* rule = divider(grid);
        // Spans the grid without taking a width of its own.
        rule->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The rule spans every column found above, so it also runs under cells beyond the last
        // heading.
        cells->addWidget(rule, line + 1, 0, 1, std::max(1, width));
        line += 2;
    }
    for (const auto& row : block.rows) {
        for (size_t column = 0; column < row.size(); ++column) {
            QLabel* cell = plainLabel(qs(row[column]), TextStyle::callout, Tone::normal, false, grid);
            makeSelectable(cell);
            cells->addWidget(cell, line, int(column), Qt::AlignLeft | Qt::AlignTop);
        }
        ++line;
    }
    // The stretch goes to the empty column past the last one: with width 3, column 3 takes the
    // spare room and the cells stay packed to the left.
    if (width > 0) cells->setColumnStretch(width, 1);
    // The grid is handed over only once it is filled; widgetResizable, set in the constructor,
    // makes the area size it.
    scroll->setWidget(grid);
    return scroll;
}

}  // namespace norvex
