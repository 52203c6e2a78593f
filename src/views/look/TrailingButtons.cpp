/*
 * Holds buttons in a trailing-edge FlowLayout. A caller's box layout switches between one row and
 * a stack by comparing the buttons' one-line width with the room given.
 */
#include "views/look/TrailingButtons.h"

#include "views/look/FlowLayout.h"

#include <QBoxLayout>

#include <algorithm>

namespace norvex {

namespace {

constexpr int kButtonSpacing = 6;

}  // namespace

TrailingButtons::TrailingButtons(QWidget* parent)
    : QWidget(parent), row_(new FlowLayout(kButtonSpacing, this, FlowEdge::trailing))
{
}

void TrailingButtons::addButton(QWidget* button)
{
    row_->addWidget(button);
}

void TrailingButtons::placeIn(QBoxLayout* line, int leadingWidth, int room) const
{
    // For example, a leading width of 200, spacing of 6 and buttons of 150 give 356: that fits a
    // room of 360 and stays a row, but at 350 the line turns vertical.
    const int wanted = leadingWidth + line->spacing() + oneLineWidth();
    const auto direction = wanted <= room ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (line->direction() != direction) line->setDirection(direction);
}

int TrailingButtons::oneLineWidth() const
{
    int width = 0;
    int shown = 0;
    for (int i = 0; i < row_->count(); ++i) {
        const QLayoutItem* item = row_->itemAt(i);
        // Hidden buttons add neither width nor spacing.
        if (item->isEmpty()) continue;
        width += item->sizeHint().width();
        ++shown;
    }
    return width + kButtonSpacing * std::max(0, shown - 1);
}

}  // namespace norvex
