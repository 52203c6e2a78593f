/*
 * Makes an accent-toned elided label behave as a link. A mouse release inside it, or Return, Enter
 * or Space while it has focus, calls click, and click hands the stored address to the callback.
 */
#include "views/look/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace norvex {

LinkLabel::LinkLabel(const QString& text, std::string address, std::function<void(const std::string&)> open,
                     ViewStyle::TextStyle style, QWidget* parent)
    : ElidedLabel(style, ViewStyle::Tone::accent, Qt::ElideRight, parent),
      address_(std::move(address)),
      open_(std::move(open))
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(ViewStyle::tooltipText(address_));
}

void LinkLabel::click()
{
    // With no callback set, a click does nothing.
    if (open_) open_(address_);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release still inside the label counts, so dragging off the label before releasing
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) click();
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        click();
        return;
    }
    ElidedLabel::keyPressEvent(event);
}

}  // namespace norvex
