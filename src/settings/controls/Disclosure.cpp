/*
 * Builds a collapsible group: a header row of an arrow button and the caller's label, over content
 * that makeContent_ builds the first time setOpen(true) runs. After that the content is only shown
 * or hidden. Clicks reach setOpen through the arrow's clicked signal and through an event filter
 * on the header.
 */
#include "settings/controls/Disclosure.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include "settings/controls/PageParts.h"

namespace norvex {

Disclosure::Disclosure(QWidget* label, std::function<QWidget*()> makeContent, bool open, QWidget* parent)
    : QWidget(parent), makeContent_(std::move(makeContent))
{
    auto* column = PageParts::column(this, 0);
    header_ = new QWidget(this);
    auto* row = PageParts::row(header_, 4);
    arrow_ = new QToolButton(header_);
    arrow_->setAutoRaise(true);
    arrow_->setArrowType(Qt::RightArrow);
    arrow_->setIconSize(QSize(8, 8));
    arrow_->setFocusPolicy(Qt::TabFocus);
    row->addWidget(arrow_);
    label->setParent(header_);
    row->addWidget(label, 1);
    column->addWidget(header_);
    header_->installEventFilter(this);
    header_->setCursor(Qt::PointingHandCursor);
    connect(arrow_, &QToolButton::clicked, this, [this] { setOpen(!open_); });
    // Opening here with open true builds the content at once, so a group that starts open has its
    // content from the start.
    setOpen(open);
}

void Disclosure::setOpen(bool open)
{
    open_ = open;
    arrow_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    if (open && !content_) {
        content_ = makeContent_();
        content_->setParent(this);
        // The cast relies on the column layout set on this widget above, so the content lands
        // under the header.
        static_cast<QVBoxLayout*>(layout())->addWidget(content_);
    }
    if (content_) content_->setVisible(open);
}

bool Disclosure::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == header_ && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left release still inside the header toggles, so dragging off it cancels.
        // Returning true stops the release from going further.
        if (mouse->button() == Qt::LeftButton && header_->rect().contains(mouse->position().toPoint())) {
            setOpen(!open_);
            return true;
        }
    }
    return false;
}

}  // namespace norvex
