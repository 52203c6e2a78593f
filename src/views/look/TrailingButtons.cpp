#include "views/look/TrailingButtons.h"

#include <QBoxLayout>

namespace norvex {

TrailingButtons::TrailingButtons(QWidget* parent) : QWidget(parent), row_(new QHBoxLayout(this))
{
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(6);
    row_->addStretch(1);
}

void TrailingButtons::placeIn(QBoxLayout* line, int leadingWidth, int room) const
{
    const int wanted = leadingWidth + line->spacing() + sizeHint().width();
    const auto direction = wanted <= room ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (line->direction() != direction) line->setDirection(direction);
}

QSize TrailingButtons::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

}  // namespace norvex
