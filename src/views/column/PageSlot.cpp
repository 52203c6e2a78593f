#include "views/column/PageSlot.h"

#include <QEvent>

#include <algorithm>

namespace norvex {

PageSlot::PageSlot(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Sized here, by the page's least height only: a page's preferred height would scroll it
    // whenever it holds more than fits.
    setWidgetResizable(false);
    // Neither its own least height nor its page's counts for the column.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
}

void PageSlot::setPage(QWidget* page)
{
    if (QWidget* old = takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    setWidget(page);
    // The page shows the column's background, as it would in the column itself.
    page->setAutoFillBackground(false);
    place();
}

bool PageSlot::viewportEvent(QEvent* event)
{
    // The place changed size, or the page's least height may have.
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) place();
    return QScrollArea::viewportEvent(event);
}

void PageSlot::place()
{
    QWidget* page = widget();
    if (!page) return;
    const QSize room = viewport()->size();
    const int leastHeight = page->minimumSizeHint().expandedTo(page->minimumSize()).height();
    page->resize(room.width(), std::max(room.height(), leastHeight));
}

}  // namespace norvex
